#!/usr/bin/env bash
# Draws the game's icon: the ship seen from above, nose up, in its own colours (pale hull, cyan
# cockpit, red wings, orange engine glow) on the playfield's dark blue, with a stone block ahead
# in the next lane. Writes platform/linux/package/icons/puchimeran.svg and renders it to PNG in the
# sizes desktops look for (rsvg-convert, from librsvg2-bin), and the web page's icons into
# platform/web/icons/: 192 and 512 pixels, and a maskable 512 whose dark blue fills the whole
# square with the drawing inside the middle 80 % that any mask shape keeps; the replay file's icon
# (replay.svg and its PNGs) and Windows' platform/windows/puchimeran.ico. Run it again after
# changing the drawing; the files are checked in so the build needs neither tool (ImageMagick's
# convert packs the .ico).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/platform/linux/package/icons"
web="$top/platform/web/icons"
mkdir -p "$out" "$web"

cat >"$out/puchimeran.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="field" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#00003a"/>
      <stop offset="1" stop-color="#000060"/>
    </linearGradient>
    <linearGradient id="hull" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#b8bec8"/>
      <stop offset="0.5" stop-color="#f2f4f8"/>
      <stop offset="1" stop-color="#b8bec8"/>
    </linearGradient>
    <radialGradient id="glow" cx="0.5" cy="0.3" r="0.7">
      <stop offset="0" stop-color="#fff2b0"/>
      <stop offset="0.45" stop-color="#ff8c26"/>
      <stop offset="1" stop-color="#ff8c26" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="40" fill="url(#field)"/>
  <!-- lane lines of the playfield, closing in toward the far end -->
  <g stroke="#ffffff" stroke-opacity="0.35" stroke-width="3" fill="none">
    <path d="M40 236 L96 24"/>
    <path d="M216 236 L160 24"/>
  </g>
  <!-- a stone block coming down the lane -->
  <g stroke="#1c2640" stroke-width="3" stroke-linejoin="round">
    <path d="M154 34 L186 34 L186 66 L154 66 Z" fill="#b8cce6"/>
    <path d="M154 34 L164 26 L196 26 L186 34 Z" fill="#dce6f4"/>
    <path d="M186 34 L196 26 L196 58 L186 66 Z" fill="#8ea2c0"/>
  </g>
  <!-- the ship -->
  <ellipse cx="128" cy="214" rx="22" ry="28" fill="url(#glow)"/>
  <g stroke="#1c2640" stroke-width="4" stroke-linejoin="round">
    <path d="M128 118 L214 196 L186 204 L128 176 L70 204 L42 196 Z" fill="#e64d4d"/>
    <path d="M128 62 L150 150 L142 206 L114 206 L106 150 Z" fill="url(#hull)"/>
    <path d="M128 108 L140 148 L128 162 L116 148 Z" fill="#4dccff"/>
  </g>
</svg>
SVG

# render SVG FOLDER SIZE...: SVG's square pictures FOLDER/NAME-SIZE.png, NAME being SVG's.
render() {
  local svg=$1 folder=$2 size
  shift 2
  for size in "$@"; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$folder/$(basename "$svg" .svg)-$size.png"
  done
}
desktop_sizes=(16 22 24 32 48 64 128 256)
render "$out/puchimeran.svg" "$out" "${desktop_sizes[@]}"
render "$out/puchimeran.svg" "$web" 192 512

# The maskable icon: the same drawing without its rounded square, shrunk into the safe middle of
# a full dark blue square.
drawing=$(sed -e '1,2d' -e '/<rect /d' -e '$d' "$out/puchimeran.svg")
maskable=$(mktemp --suffix=.svg)
trap 'rm -f "$maskable"' EXIT
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
  echo "$drawing" | sed -n '/<defs>/,/<\/defs>/p'
  echo '  <rect width="256" height="256" fill="url(#field)"/>'
  echo '  <g transform="translate(128 128) scale(0.72) translate(-128 -128)">'
  echo "$drawing" | sed '/<defs>/,/<\/defs>/d'
  echo '  </g>'
  echo '</svg>'
} >"$maskable"
rsvg-convert -w 512 -h 512 "$maskable" -o "$web/puchimeran-maskable-512.png"
# The replay file's icon, for file managers: a sheet with a folded corner, the playfield's dark
# blue on it with the ship small at its foot and a white "play" triangle above.
cat >"$out/replay.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="field" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#00003a"/>
      <stop offset="1" stop-color="#000060"/>
    </linearGradient>
  </defs>
  <path d="M40 12 L172 12 L224 64 L224 244 L40 244 Z" fill="url(#field)" stroke="#c8d0e0"
        stroke-width="8" stroke-linejoin="round"/>
  <path d="M172 12 L172 64 L224 64 Z" fill="#c8d0e0" stroke="#c8d0e0" stroke-width="8"
        stroke-linejoin="round"/>
  <path d="M96 60 L176 110 L96 160 Z" fill="#ffffff" stroke="#ffffff" stroke-width="10"
        stroke-linejoin="round"/>
  <g stroke="#1c2640" stroke-width="3" stroke-linejoin="round">
    <path d="M132 178 L182 222 L166 226 L132 210 L98 226 L82 222 Z" fill="#e64d4d"/>
    <path d="M132 150 L144 200 L140 230 L124 230 L120 200 Z" fill="#f2f4f8"/>
    <path d="M132 176 L139 198 L132 206 L125 198 Z" fill="#4dccff"/>
  </g>
</svg>
SVG
render "$out/replay.svg" "$out" "${desktop_sizes[@]}"

# Windows' icon file (the installer, its Start-menu entry and the replay files it registers):
# the game's icon in the sizes Windows shows, one .ico.
convert "$out"/puchimeran-{16,24,32,48,64,128,256}.png "$top/platform/windows/puchimeran.ico"
echo "icons written to $out, $web and platform/windows/puchimeran.ico"
