#!/usr/bin/env bash
# The unpacked Windows zip under Wine with no display: the kit cannot start, the program says so
# in the problem log (a Shift-JIS CR LF line) and ends with exit code -1 (Wine hands on its low
# byte, 255). Argument: the zip. Wine runs in a prefix of its own (tools/lib/wine-run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/game"
cd "$work/game/puchimeran"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$here/../../tools/lib/wine-run.sh" puchimeran.exe \
  >stdout.txt 2>stderr.txt || status=$?
[ "$status" -eq 255 ] || fail "exit status $status, expected 255 (-1) ($(head -c 300 stderr.txt))"
[ "$(crlf_lines 問題発生ログ.txt)" -eq 1 ] || fail "problem log has $(crlf_lines 問題発生ログ.txt) lines"
expected=$(printf '%s' "DxLib初期化中に問題が発生しました。" | iconv -f UTF-8 -t CP932)
line=$(LC_ALL=C cut -f 2- 問題発生ログ.txt | LC_ALL=C tr -d '\r')
[ "$line" = "$expected" ] || fail "problem log: $(xxd 問題発生ログ.txt | head -3)"
echo "PASS"
