#!/usr/bin/env bash
# Renders the bundled music track, an original piece made for this game, masters it and encodes
# it as MP3:
#   data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3
# Needs a C++ compiler, sox and the lame encoder (apt-get install sox lame). The MP3 is
# committed; run this only to make it again. The same tools make the same bytes: sox runs in its
# repeatable mode without dither, and lame has no randomness of its own.
#
# Mastering: a gentle compressor lifts the sparse opening towards the fuller second half, and the
# whole is then set to a loudness of -14 dBFS RMS, where most game music sits, with its peaks
# kept below -1 dBFS so that nothing clips, not even after the MP3 round trip.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target_rms=-14
g++ -std=c++20 -O2 -o "$work/synth" "$top/tools/glass_harbor_synth.cpp"
"$work/synth" "$work/track.wav"

# Field 4 of a line of `sox ... -n stats`: the Overall column of "RMS lev dB" or "Pk lev dB".
level() { sox "$1" -n stats 2>&1 | awk -v what="$2" '$0 ~ "^" what " lev dB" { print $4 }'; }
# The gain in dB that brings file $1 to the target RMS level.
gain_to_target() { awk -v t="$target_rms" -v r="$(level "$1" RMS)" 'BEGIN { printf "%.2f", t - r }'; }
float() { sox -R "$@"; }

# Evened out, brought to the target, its peaks held down by a fast limiter (sox's compand
# with a short look-ahead), and set to the target once more.
float "$work/track.wav" -e floating-point -b 32 "$work/even.wav" \
  compand 0.005,0.3 6:-50,-50,-30,-20,-20,-14,-6,-8,0,-4 0 -90 0.05
float "$work/even.wav" -e floating-point -b 32 "$work/loud.wav" gain "$(gain_to_target "$work/even.wav")"
float "$work/loud.wav" -e floating-point -b 32 "$work/limited.wav" \
  compand 0.001,0.15 2:-6,-6,0,-4 0 -90 0.01
gain=$(gain_to_target "$work/limited.wav")
peak=$(level "$work/limited.wav" Pk)
if awk -v p="$peak" -v g="$gain" 'BEGIN { exit !(p + g > -1) }'; then
  echo "make_track: at $target_rms dBFS RMS the peaks would reach $peak + $gain dBFS" >&2
  exit 1
fi
sox -R -D "$work/limited.wav" -b 16 "$work/master.wav" gain "$gain"

mkdir -p "$top/data"
out="$top/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
lame --quiet -b 128 -q 2 --tt "Glass harbor lights (stand-in)" "$work/master.wav" "$out"
echo "loudness $(level "$out" RMS) dBFS RMS, peak $(level "$out" Pk) dBFS"
ls -l "$out"
