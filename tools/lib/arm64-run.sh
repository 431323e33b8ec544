#!/usr/bin/env bash
# Runs an arm64 Linux program on this machine under qemu-user and returns its exit status: the
# arm64 build's test programs run through it (CMAKE_CROSSCOMPILING_EMULATOR), and so can the game
# (tools/lib/arm64-run.sh build-arm64/puchimeran ...). The dynamic loader and C library come from
# the cross toolchain's folder (/usr/aarch64-linux-gnu), the other arm64 libraries from
# /usr/lib/aarch64-linux-gnu (installed by tools/lib/install-deps.sh arm64).
set -uo pipefail
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) || {
  echo "arm64-run.sh: no qemu-aarch64-static (bash tools/lib/install-deps.sh arm64)" >&2
  exit 127
}
exec "$qemu" -L /usr/aarch64-linux-gnu "$@"
