#!/usr/bin/env bash
# The Windows part of the test suite: builds the release zip and the test programs for Windows
# (tools/build-windows.sh --tests, one cross build folder), then runs them with ctest there under
# Wine: the unit and backend tests, the check of the zip's imported DLLs and starts of the
# unpacked zip. Each Wine program runs in a prefix of its own, copied from one made here once
# (tools/lib/wine-prefix.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bash "$top/tools/lib/install-deps.sh" windows-test
bash "$top/tools/build-windows.sh" --tests

source "$top/tools/lib/wine-prefix.sh"
template=$(mktemp -d)
trap 'rm -rf "$template"' EXIT
# Wine makes a prefix in 10-20 s: once here, copied for every test.
wine_template_make "$template"
cd "$top/build-windows"
ctest --output-on-failure -j "${PUCHIMERAN_JOBS:-2}"
