#!/usr/bin/env bash
# Builds the Windows release on Debian: build-windows/puchimeran-<version>-windows-x64.zip, which a
# player unpacks and starts (puchimeran.exe), and beside it the installer
# puchimeran-<version>-windows-x64-setup.exe (Debian's NSIS), which installs the same files for one
# player without administrator rights. Installs what is missing (as root), cross-builds the
# libraries from Debian's sources once (tools/lib/debian-libs.sh keeps them in a cache), then the
# game with mingw-w64. With --tests it also builds the test programs in the same folder, to be
# run under Wine by the test suite (`ctest -L windows` in build-test/, see tests/CMakeLists.txt).
# Its last lines name what it made: `made: PATH` for the zip and for the installer.
# The zip and the installer are the same bytes on every build of the same commit
# (tools/lib/source-date.sh, tools/lib/make-zip.py, tools/lib/installer-files.py).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
bash "$top/tools/lib/install-deps.sh" windows
prefix=$(bash "$top/tools/lib/debian-libs.sh" windows | tail -n 1)

build=$top/build-windows
SOURCE_DATE_EPOCH=$(bash "$top/tools/lib/source-date.sh")
export SOURCE_DATE_EPOCH
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/platform/windows/mingw-w64-x86_64.cmake" -DPUCHIMERAN_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$top/tools/lib/wine-run.sh" \
  -DPUCHIMERAN_TESTS=$tests -DPUCHIMERAN_BENCH=OFF >/dev/null
targets=(puchimeran)
[ $tests = ON ] && targets+=(unit_tests backend_tests)
cmake --build "$build" --target "${targets[@]}" -j "${PUCHIMERAN_JOBS:-2}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip=$build/puchimeran-$version-windows-x64.zip

# The zip's content, all in one folder puchimeran/ (so that "extract here" makes one folder): the
# program, data/ as the game reads it, the Gothic font for a Windows without Japanese fonts, the
# licences of the game, of everything in the program and of the font with the Debian versions
# of the library sources, and a short README for players.
rm -rf "$build/zip" "$build"/puchimeran-*windows-x64.zip
stage=$build/zip/puchimeran
mkdir -p "$stage/fonts" "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/puchimeran.exe" "$build/puchimeran.exe"
cp -r "$top/data" "$stage/data"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$stage/fonts/"
crlf() { sed 's/$/\r/' "$@"; }
crlf "$top/LICENSE" >"$stage/licenses/puchimeran.txt"
crlf "$top/platform/linux/package/debian/copyright" >"$stage/licenses/copyright.txt"
cp "$prefix"/licenses/*.txt "$stage/licenses/"
crlf "$prefix/debian-sources.txt" >"$stage/licenses/debian-sources.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$stage/licenses/IPAGothic.txt"
cp /usr/share/doc/fonts-ipafont-gothic/Readme_IPAfont00303.txt "$stage/licenses/IPAGothic-Readme.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
sed "s/@PROJECT_VERSION@/$version/g" "$top/platform/windows/readme.txt" | crlf >"$stage/README.txt"
python3 "$top/tools/lib/make-zip.py" "$build/zip" "$zip"
echo "$zip: $(du -k "$zip" | cut -f1) KiB"

# The installer beside it (platform/windows/installer.nsi, Debian's NSIS): the zip's files and
# the game's icon, for the player alone, with a Start-menu entry, an uninstaller and the .replay
# files opened by the game.
setup=$build/puchimeran-$version-windows-x64-setup.exe
rm -f "$build"/puchimeran-*-windows-x64-setup.exe
cp "$top/platform/windows/puchimeran.ico" "$stage/"
size_kb=$(python3 "$top/tools/lib/installer-files.py" "$stage" "$build/zip/install.nsh" "$build/zip/uninstall.nsh")
LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DFILES="$build/zip/install.nsh" -DUNFILES="$build/zip/uninstall.nsh" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$setup.partial" "$top/platform/windows/installer.nsi" >/dev/null
mv "$setup.partial" "$setup"
echo "$setup: $(du -k "$setup" | cut -f1) KiB"
echo "made: $zip"
echo "made: $setup"
