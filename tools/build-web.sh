#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site/: index.html and the files it
# loads, a static folder any web server can serve (tools/serve-web.sh serves it locally).
# Installs what is missing (Debian's emscripten, fonttools; chromium for the tests), builds the
# libraries from Debian's sources once (tools/lib/web-libs.sh), then the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-web
jobs=$(nproc)
bash "$top/tools/lib/install-deps.sh" web
prefix=$(bash "$top/tools/lib/debian-libs.sh" web | tail -1)

export NODE_PATH=/usr/share/nodejs        # emscripten's JavaScript tools need Debian's acorn
export EMSDK_PYTHON=/usr/bin/python3

# Generated inputs: the code page 932 table from this machine's iconv, glm's headers on their
# own (the rest of /usr/include must stay out of the browser build).
mkdir -p "$out/gen" "$out/include"
c++ -O2 -o "$out/gen/cp932-table" "$top/platform/web/cp932_table.cpp"
"$out/gen/cp932-table" >"$out/gen/cp932_table.inc.new"
if cmp -s "$out/gen/cp932_table.inc.new" "$out/gen/cp932_table.inc"; then
  rm "$out/gen/cp932_table.inc.new"
else
  mv "$out/gen/cp932_table.inc.new" "$out/gen/cp932_table.inc"
fi
ln -sfn /usr/include/glm "$out/include/glm"

emcmake cmake -S "$top/platform/web" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DPUCHIMERAN_WEB_LIBS="$prefix" -DPUCHIMERAN_GLM_INCLUDE="$out/include" \
  -DPUCHIMERAN_CP932_TABLE="$out/gen" >/dev/null
cmake --build "$out/cmake" -j "$jobs"

# The site: the page, its program, the models, the music and the font.
site=$out/site
rm -rf "$site.new"
mkdir -p "$site.new/data/model" "$site.new/fonts"
cp "$out/cmake/puchimeran.html" "$site.new/index.html"
cp "$out/cmake/puchimeran.js" "$out/cmake/puchimeran.wasm" "$site.new/"
cp "$top"/data/model/*.mqo "$site.new/data/model/"
cp "$top"/data/*.mp3 "$site.new/data/"

# The font, cut down to the characters the game can show: printable ASCII (numbers, the
# labels) and every other character in the game's string literals.
python3 - "$top" >"$out/gen/font-text.txt" <<'PY'
import pathlib, re, sys
top = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for folder in ("app", "play", "field", "armament"):
    for path in sorted((top / folder).glob("*.[ch]*")):
        for text in literal.findall(path.read_text(encoding="utf-8")):
            chars.update(c for c in text if ord(c) >= 0x80)
sys.stdout.write("".join(sorted(chars)))
PY
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
pyftsubset "$font" --text-file="$out/gen/font-text.txt" --output-file="$site.new/fonts/gothic.ttf" \
  --layout-features='*' --name-IDs='*' --notdef-outline
rm -rf "$site"
mv "$site.new" "$site"

echo "Site in $site (raw and gzipped bytes):"
total=0
total_gz=0
while IFS= read -r file; do
  raw=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  printf '  %9d %9d  %s\n' "$raw" "$gz" "${file#"$site"/}"
  total=$((total + raw))
  total_gz=$((total_gz + gz))
done < <(find "$site" -type f | sort)
printf '  %9d %9d  all\n' "$total" "$total_gz"
