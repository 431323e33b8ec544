#!/usr/bin/env bash
# The browser build's test: builds the site (tools/build-web.sh), serves it on 127.0.0.1 and
# plays it in Debian's headless Chromium with software WebGL2 (tools/web/page-test.mjs). Ends
# with a ctest-like "tests failed out of N" line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/build-web.sh"
node --experimental-websocket "$top/tools/web/page-test.mjs" "$top/build-web/site"
