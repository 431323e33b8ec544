#!/usr/bin/env bash
# DLLs dropped beside puchimeran.exe are not loaded: one under the name of a DLL the game loads by
# bare name (hid.dll, which SDL loads for the gamepads when it starts), and one under the name of
# a DLL the program would import if it linked it plainly (winmm.dll, which SDL uses; Windows loads
# an imported DLL from the program's folder first unless it is one of its protected KnownDLLs,
# before any of our code runs). The unpacked zip, with those DLLs beside the program, is started
# under Wine on Xvfb until its window shows, then closed. Wine is told to prefer a DLL file over
# its own built-in one for those names, as Windows does, so a file would be loaded if the search
# reached the program's folder. version.dll, delay-loaded like winmm.dll, cannot be tried here:
# Wine's own user32.dll imports it (Windows' does not), and Wine looks for it in the program's
# folder whatever the program does; check_imports.sh shows that the program does not import it.
# Argument: the zip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"

source "$here/lib.sh"
planted="hid winmm"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;hid,winmm=n,b"
enter_wine_window_test
unzip -q "$zip" -d game
cd game/puchimeran
for dll in $planted; do
  x86_64-w64-mingw32-gcc -shared -O1 -DMARKER="\"planted-$dll-loaded.txt\"" -o "$dll.dll" \
    "$here/planted_dll.c" || fail "the stand-in $dll.dll did not build"
done
start_zip_game
# The gamepads are set up with the window: once the title is drawn, every DLL the game loads at
# start has been loaded.
wait_for "the title screen" shows_title "$window" title.png
close_zip_game
for dll in $planted; do
  [ ! -e "planted-$dll-loaded.txt" ] || fail "the $dll.dll beside the program was loaded"
done
grep -q "DLL search could not be restricted" stderr.txt && fail "$(grep "DLL search" stderr.txt)"
echo "PASS"
