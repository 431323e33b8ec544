#!/usr/bin/env bash
# A DLL dropped beside puchimeran.exe under the name of one the game loads by bare name (hid.dll,
# which SDL loads by that name for the gamepads when it starts) is not loaded: the unpacked zip,
# with such a DLL beside the program, started under Wine on Xvfb until its window shows, then
# closed. Wine is told to prefer a DLL file over its own built-in one for that name, as Windows
# does, so the file would be loaded if the search reached the program's folder. Argument: the zip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"

source "$here/../../tools/lib/wine-prefix.sh"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;hid=n,b"
enter_window_test ""
wine_prefix_start
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  wine_prefix_end
  stop_xvfb
  rm -rf "$WORK"
  true
}
trap cleanup EXIT
unzip -q "$zip" -d game
cd game/puchimeran
x86_64-w64-mingw32-gcc -shared -O1 -o hid.dll "$here/planted_dll.c" ||
  fail "the stand-in DLL did not build"
close_tool=${X11_CLOSE:-}
if [ -z "$close_tool" ]; then
  close_tool=$WORK/x11_close
  c++ -O1 -o "$close_tool" "$here/../desktop/x11_close.cpp" -lX11
fi

wine puchimeran.exe >stdout.txt 2>stderr.txt &
pid=$!
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --class puchimeran.exe 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "ended before a window appeared ($(head -c 300 stderr.txt))"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
# The gamepads are set up with the window; give the game a moment past that.
sleep 2
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status ($(head -c 300 stderr.txt))"
[ ! -e planted-dll-loaded.txt ] || fail "the DLL beside the program was loaded"
grep -q "DLL search could not be restricted" stderr.txt && fail "$(grep "DLL search" stderr.txt)"
echo "PASS"
