#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests (build-test/) and runs the whole suite
# with one ctest there. Besides this build's own unit, OpenGL, real-window and install tests, the
# suite builds and tests every other build of the game (see tests/desktop_build.cmake, "The whole
# suite"): the sanitized desktop build, the Windows zip under Wine, the browser build in headless
# Chromium, the Linux arm64 build under qemu-user, the Debian packages (this machine's and arm64's)
# with lintian, and the model loader and the replay reader under libFuzzer. Those builds run as setup tests at the
# lowest priority beside the window tests, which mostly wait for what they see. ctest's own
# summary closes the output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== checking the Debian packages the tests need"
bash "$top/tools/lib/install-deps.sh" test

echo "== building build-test/"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPUCHIMERAN_SUITE=ON >/dev/null
cmake --build "$top/build-test" -j "$(nproc)"

echo "== the whole suite (ctest in build-test/)"
cd "$top/build-test"
# Three builds and two tests at a time: the builds yield to the tests (they run at the lowest
# priority), and the tests that show a window take turns (see the locks in tests/desktop_build.cmake).
exec ctest --output-on-failure -j 5
