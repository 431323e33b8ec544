#!/usr/bin/env bash
# The browser build's test: builds the site (tools/build-web.sh), then runs the browser build's
# CTest tests (label web): the site served on 127.0.0.1 and played in Debian's headless Chromium
# with software WebGL2 (tests/web/page-test.mjs). The browser's pieces that run natively (its
# Shift-JIS table against iconv, the local web server) are tests of the desktop build, label web.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bash "$top/tools/build-web.sh"
cd "$top/build-web/cmake"
ctest --output-on-failure -L web
