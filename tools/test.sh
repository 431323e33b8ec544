#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite three ways:
#   1. the plain build (build-test/): every test;
#   2. the sanitized build (build-sanitize/, clang): the same suite with AddressSanitizer and
#      UndefinedBehaviorSanitizer, the first report ending the test that made it, and beside it
#      the model loader under libFuzzer for a minute, from the seed models;
#   3. the Windows build (build-windows/): the unit tests under Wine, the release zip's imports
#      and a start of the unpacked zip under Wine on Xvfb;
#   4. the desktop entry, metainfo and Debian package of the Linux install;
#   5. the browser build (build-web/) played in headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
echo "== checking the Debian packages the tests need"
bash "$top/tools/lib/install-deps.sh" test
# Every ctest run's closing lines are kept here for the summary at the end.
results=$(mktemp)
trap 'rm -f "$results"' EXIT

echo "== plain build"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-test" -j "$jobs"
(cd "$top/build-test" && ctest --output-on-failure -j "$jobs") | tee -a "$results"

echo "== sanitized build"
# A folder configured with another compiler starts afresh: CMake would drop its cache, options
# and all, on the change of compiler.
if [ -f "$top/build-sanitize/CMakeCache.txt" ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?clang++$' "$top/build-sanitize/CMakeCache.txt"; then
  rm -rf "$top/build-sanitize"
fi
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPUCHIMERAN_SANITIZE=ON -DPUCHIMERAN_FUZZ=ON -DPUCHIMERAN_BENCH=OFF >/dev/null
cmake --build "$top/build-sanitize" -j "$jobs"
(
  cd "$top/build-sanitize"
  source "$top/tools/lib/sanitize-env.sh"
  ctest --output-on-failure -j "$jobs" -L 'unit|fuzz' | tee -a "$results"
  # Mesa's software OpenGL allocates from code that is unloaded again when the window closes,
  # so its leftovers cannot be told apart from ours: leak detection is off for the tests that
  # open a window (every other check stays on).
  ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 ctest --output-on-failure -j "$jobs" -L window |
    tee -a "$results"
)

echo "== Windows build under Wine"
bash "$top/tools/lib/test-windows.sh" | tee -a "$results"

# What a Linux desktop reads from the installed game (desktop entry, metainfo, icons), and the
# Debian package built in build-package/ and looked over by lintian.
echo "== desktop entry, metainfo and Debian package"
bash "$top/tools/lib/check-install.sh" "$top/build-test" | tee -a "$results"

echo "== browser build in headless Chromium"
bash "$top/tools/lib/test-web.sh" | tee -a "$results"

# Any failure above has ended the script already: every ctest test passed.
tests=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$results" | awk '{n += $1} END {print n}')
echo "all: $tests passed, 0 failed"
