#!/usr/bin/env bash
# The Windows part of the test suite: builds the release zip and the test programs for Windows
# (tools/build-windows.sh --tests, one cross build folder), then runs them with ctest there under
# Wine, in a Wine prefix made for this run: the unit and backend tests, the check of the zip's
# imported DLLs and a start of the unpacked zip on Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bash "$top/tools/lib/install-deps.sh" windows-test
bash "$top/tools/build-windows.sh" --tests

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The server may have gone already (it lingers a few seconds after the last program): no error.
trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
# Wine makes its prefix on the first start (10-20 s): once here, not in the first test.
wineboot -i >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true
cd "$top/build-windows"
ctest --output-on-failure -j "${PUCHIMERAN_JOBS:-2}"
