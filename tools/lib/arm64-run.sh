#!/usr/bin/env bash
# Runs an arm64 Linux program on this machine under qemu-user and returns its exit status: the
# arm64 build's test programs run through it (CMAKE_CROSSCOMPILING_EMULATOR), and so can the game
# (tools/lib/arm64-run.sh build-arm64/puchimeran ...). The dynamic loader, the C library and the
# other libraries are Debian's arm64 ones installed beside the machine's own
# (/usr/lib/aarch64-linux-gnu, tools/lib/install-deps.sh arm64), found where an arm64 machine
# has them. (qemu's -L /usr/aarch64-linux-gnu would take the loader from the cross compiler's
# copy of the C library instead, which lags behind Debian's updates of libc6:arm64: a loader and
# a C library of different builds.)
set -uo pipefail
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) || {
  echo "arm64-run.sh: no qemu-aarch64-static (bash tools/lib/install-deps.sh arm64)" >&2
  exit 127
}
exec "$qemu" "$@"
