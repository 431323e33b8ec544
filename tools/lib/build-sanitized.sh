#!/usr/bin/env bash
# Configures and builds the desktop game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into the folder given (default build-sanitize/). Its tests carry the
# sanitizers' settings themselves: `ctest` there runs them.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-sanitize}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPUCHIMERAN_SANITIZE=ON \
  -DPUCHIMERAN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
