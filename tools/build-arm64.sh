#!/usr/bin/env bash
# Cross-builds the game for Linux arm64 (64-bit ARM) on Debian into build-arm64/: the player's
# binary build-arm64/puchimeran, linked against Debian's arm64 libraries, and with --tests the
# unit and backend test programs too. Installs what is missing (as root; tools/lib/install-deps.sh
# arm64). The programs run on this machine under qemu-user: `ctest` in build-arm64/ runs the tests
# that way, and tools/lib/arm64-run.sh build-arm64/puchimeran starts the game. The Debian package
# for arm64 is tools/package-deb.sh --arch arm64. Its last line names the game's binary:
# `made: PATH`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
bash "$top/tools/lib/install-deps.sh" arm64

build=$top/build-arm64
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/platform/linux/aarch64-linux-gnu.cmake" \
  -DPUCHIMERAN_TESTS=$tests -DPUCHIMERAN_BENCH=OFF >/dev/null
targets=(puchimeran)
[ $tests = ON ] && targets+=(unit_tests backend_tests)
cmake --build "$build" --target "${targets[@]}" -j "${PUCHIMERAN_JOBS:-2}"
file -b "$build/puchimeran"
echo "made: $build/puchimeran"
