#!/usr/bin/env bash
# A log file of another account's in the folder the game starts from is neither emptied nor
# written: the unpacked zip under Wine with no display, its full log made beforehand by another
# user (nobody; Wine shows such a file as owned by another account). The game names the file on
# standard error and its lines go elsewhere; the file keeps what it held. Needs root (to give the
# file away). Argument: the zip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to give a file to another user"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/game"
cd "$work/game/puchimeran"
echo "another account's lines" >全ログ.txt
chown 65534:65534 全ログ.txt
status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$here/../../tools/lib/wine-run.sh" puchimeran.exe \
  >stdout.txt 2>stderr.txt || status=$?
[ "$status" -eq 255 ] || fail "exit status $status, expected 255 (-1) ($(head -c 300 stderr.txt))"
[ "$(cat 全ログ.txt)" = "another account's lines" ] ||
  fail "another account's log file was emptied or written: $(head -c 200 全ログ.txt | xxd | head -3)"
grep -q "belongs to another user" stderr.txt || fail "no word of the refused file: $(head -c 300 stderr.txt)"
echo "PASS"
