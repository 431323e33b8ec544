#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own (tools/lib/wine-prefix.sh: a copy
# of $PUCHIMERAN_WINE_TEMPLATE when set) and returns its exit status. The build's test programs
# run through it (CMAKE_CROSSCOMPILING_EMULATOR).
set -uo pipefail
source "$(dirname "$0")/wine-prefix.sh"
wine_prefix_start
trap wine_prefix_end EXIT
wine "$@"
