#!/usr/bin/env bash
# Builds the Windows release on Debian: build-windows/puchimeran-windows-x64.zip, which a player
# unpacks and starts (puchimeran.exe). Installs what is missing (as root), cross-builds the
# libraries from Debian's sources once (tools/lib/debian-libs.sh keeps them in a cache), then the
# game with mingw-w64. With --tests it also builds the test programs in the same folder, to be
# run under Wine by the test suite (`ctest -L windows` in build-test/, see tests/CMakeLists.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
bash "$top/tools/lib/install-deps.sh" windows
prefix=$(bash "$top/tools/lib/debian-libs.sh" windows | tail -n 1)

build=$top/build-windows
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/platform/windows/mingw-w64-x86_64.cmake" -DPUCHIMERAN_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$top/tools/lib/wine-run.sh" \
  -DPUCHIMERAN_TESTS=$tests -DPUCHIMERAN_BENCH=OFF >/dev/null
targets=(puchimeran)
[ $tests = ON ] && targets+=(unit_tests backend_tests)
cmake --build "$build" --target "${targets[@]}" -j "${PUCHIMERAN_JOBS:-2}"

# The zip's content, all in one folder puchimeran/ (so that "extract here" makes one folder): the
# program, data/ as the game reads it, the Gothic font for a Windows without Japanese fonts, the
# licences of everything in the program and of the font with the Debian versions of the library
# sources, and a short README for players.
rm -rf "$build/zip" "$build/puchimeran-windows-x64.zip"
stage=$build/zip/puchimeran
mkdir -p "$stage/fonts" "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/puchimeran.exe" "$build/puchimeran.exe"
cp -r "$top/data" "$stage/data"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$stage/fonts/"
cp "$prefix"/licenses/*.txt "$stage/licenses/"
sed 's/$/\r/' "$prefix/debian-sources.txt" >"$stage/licenses/debian-sources.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$stage/licenses/IPAGothic.txt"
cp /usr/share/doc/fonts-ipafont-gothic/Readme_IPAfont00303.txt "$stage/licenses/IPAGothic-Readme.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
sed 's/$/\r/' "$top/platform/windows/readme.txt" >"$stage/README.txt"
# Names are stored as UTF-8 with the zip's UTF-8 flag set (Python's zipfile does that; Info-ZIP's
# zip leaves it unset here), so Windows unpacks data/'s Japanese file name as it is.
python3 - "$build/zip" "$build/puchimeran-windows-x64.zip" <<'PY'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
files = sorted(os.path.relpath(os.path.join(d, f), stage) for d, _, fs in os.walk(stage) for f in fs)
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for name in files:
        archive.write(os.path.join(stage, name), name)
PY
echo "$build/puchimeran-windows-x64.zip: $(du -k "$build/puchimeran-windows-x64.zip" | cut -f1) KiB"
