#!/usr/bin/env bash
# The browser build's tests: builds the site (tools/build-web.sh); checks natively that the
# browser's Shift-JIS conversion writes what the desktop's iconv writes
# (tests/web/shift_jis_check.cpp); then serves the site on 127.0.0.1 and plays it in Debian's
# headless Chromium with software WebGL2 (tests/web/page-test.mjs). Each part ends with a
# ctest-like "tests failed out of N" line.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bash "$top/tools/build-web.sh"
echo "web: Shift-JIS conversion"
c++ -std=c++20 -O2 -I"$top" -I"$top/build-web/gen" -o "$top/build-web/gen/shift-jis-check" \
  "$top/tests/web/shift_jis_check.cpp" "$top/platform/web/text_encoding.cpp" \
  "$top/platform/linux/iconv_text.cpp"
"$top/build-web/gen/shift-jis-check"
node "$top/tests/web/page-test.mjs" "$top/build-web/site"
