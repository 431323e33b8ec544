#!/usr/bin/env bash
# Renders the bundled music track, an original piece made for this game, and encodes it as MP3:
#   data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3
# Needs a C++ compiler and the lame encoder (apt-get install lame). The MP3 is committed; run
# this only to make it again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/synth" "$top/tools/glass_harbor_synth.cpp"
"$work/synth" "$work/track.wav"
mkdir -p "$top/data"
lame --quiet -b 128 -q 2 --tt "Glass harbor lights (stand-in)" "$work/track.wav" \
  "$top/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
ls -l "$top/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
