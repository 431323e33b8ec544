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

source "$here/lib.sh"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;hid=n,b"
enter_wine_window_test
unzip -q "$zip" -d game
cd game/puchimeran
x86_64-w64-mingw32-gcc -shared -O1 -o hid.dll "$here/planted_dll.c" ||
  fail "the stand-in DLL did not build"
start_zip_game
# The gamepads are set up with the window: once the title is drawn, every DLL the game loads at
# start has been loaded.
wait_for "the title screen" shows_title "$window" title.png
close_zip_game
[ ! -e planted-dll-loaded.txt ] || fail "the DLL beside the program was loaded"
grep -q "DLL search could not be restricted" stderr.txt && fail "$(grep "DLL search" stderr.txt)"
echo "PASS"
