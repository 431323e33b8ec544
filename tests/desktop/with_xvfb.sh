#!/usr/bin/env bash
# Runs a command on a fresh Xvfb display (1920x1080, 24-bit, Mesa's software OpenGL) and
# returns its exit status.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_xvfb
trap stop_xvfb EXIT
"$@"
