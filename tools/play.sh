#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it from the folder that holds
# data/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== checking the Debian packages the game needs"
bash "$top/tools/lib/install-deps.sh" play
echo "== building the game (Release) in build-release/"
cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release \
  -DPUCHIMERAN_TESTS=OFF -DPUCHIMERAN_BENCH=OFF >/dev/null
cmake --build "$top/build-release" --target puchimeran -j "$(nproc)"
echo "== starting the game (close its window to quit)"
cd "$top"
exec "$top/build-release/puchimeran"
