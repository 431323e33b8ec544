#!/usr/bin/env bash
# With no display the program cannot initialise the kit: exit status 255, three lines in the all
# log, one in the problem log, those four on standard output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$1
work=$(make_workdir "${2:-}")
trap 'rm -rf "$work"' EXIT
cd "$work"

status=0
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$binary" >stdout.txt 2>stderr.txt || status=$?
[ "$status" -eq 255 ] || fail "exit status $status, expected 255"
[ "$(crlf_lines 全ログ.txt)" -eq 3 ] || fail "all log has $(crlf_lines 全ログ.txt) lines"
[ "$(crlf_lines 問題発生ログ.txt)" -eq 1 ] || fail "problem log has $(crlf_lines 問題発生ログ.txt) lines"
[ "$(crlf_lines stdout.txt)" -eq 4 ] || fail "standard output has $(crlf_lines stdout.txt) lines"
# Standard output is the all log's three lines then the problem line, byte for byte.
cat 全ログ.txt 問題発生ログ.txt | cmp -s - stdout.txt || fail "standard output differs from the logs"
# The problem line, after its time and tab, is the Shift-JIS message.
expected=$(printf 'DxLib初期化中に問題が発生しました。' | iconv -f UTF-8 -t CP932 | od -An -tx1)
actual=$(cut -f2 問題発生ログ.txt | tr -d '\r\n' | od -An -tx1)
[ "$actual" = "$expected" ] || fail "problem line is not the expected Shift-JIS message"
grep -q 'no display' stderr.txt || fail "no clear message on standard error"
echo "no display: exit 255, 3 + 1 log lines, 4 on standard output"
