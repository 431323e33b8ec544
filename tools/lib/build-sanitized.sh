#!/usr/bin/env bash
# Configures and builds the desktop game and its tests with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the libFuzzer targets of the model loader and the replay
# reader, into the folder given (default build-sanitize/). Its tests carry the sanitizers'
# settings themselves: `ctest` there runs them.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-sanitize}
# A folder configured with another compiler starts afresh: CMake would drop its cache, options
# and all, on the change of compiler, and build without the sanitizers.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?clang++$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPUCHIMERAN_SANITIZE=ON -DPUCHIMERAN_FUZZ=ON -DPUCHIMERAN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
