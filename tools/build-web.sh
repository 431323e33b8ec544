#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site/: index.html and the files it
# loads, a static folder any web server can serve (tools/serve-web.sh serves it locally).
# Installs what is missing (Debian's emscripten, fonttools; chromium for the tests), builds the
# libraries from Debian's sources once (tools/lib/debian-libs.sh), then the game: the project's one
# CMakeLists.txt configured with emscripten (its browser branch) into build-web/cmake/, whose
# `site` target puts the site together. The site is also packed as it is served into
# build-web/puchimeran-<version>-web.zip, the same bytes on every build of the same commit. Its
# last line names that zip: `made: PATH`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-web
jobs=$(nproc)
bash "$top/tools/lib/install-deps.sh" web
prefix=$(bash "$top/tools/lib/debian-libs.sh" web | tail -1)

source "$top/tools/lib/emscripten-env.sh"
SOURCE_DATE_EPOCH=$(bash "$top/tools/lib/source-date.sh")
export SOURCE_DATE_EPOCH

site=$out/site
emcmake cmake -S "$top" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DPUCHIMERAN_WEB_LIBS="$prefix" -DPUCHIMERAN_WEB_SITE="$site" >/dev/null
cmake --build "$out/cmake" -j "$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$out/cmake/CMakeCache.txt")
rm -f "$out"/puchimeran-*-web.zip
python3 "$top/tools/lib/make-zip.py" "$out/site" "$out/puchimeran-$version-web.zip" "puchimeran-$version-web"

echo "Site in $site (bytes of each file, and as sent to a browser that takes gzip, Brotli: the"
echo "copies beside the large files; the others go as they are):"
total=0
total_gz=0
total_br=0
while IFS= read -r file; do
  raw=$(stat -c %s "$file")
  gz=$raw
  br=$raw
  if [ -f "$file.gz" ]; then gz=$(stat -c %s "$file.gz"); fi
  if [ -f "$file.br" ]; then br=$(stat -c %s "$file.br"); fi
  printf '  %9d %9d %9d  %s\n' "$raw" "$gz" "$br" "${file#"$site"/}"
  total=$((total + raw))
  total_gz=$((total_gz + gz))
  total_br=$((total_br + br))
done < <(find "$site" -type f ! -name '*.gz' ! -name '*.br' | sort)
printf '  %9d %9d %9d  all\n' "$total" "$total_gz" "$total_br"
echo "Site packed as served: $out/puchimeran-$version-web.zip ($(du -k "$out/puchimeran-$version-web.zip" | cut -f1) KiB)"
echo "made: $out/puchimeran-$version-web.zip"
