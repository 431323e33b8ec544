#!/usr/bin/env bash
# The music as loud as a player hears it: SDL's disk audio driver writes what the game plays
# into a file, in real time. A whole game: its mean level (RMS) at least -28 dBFS, and after the
# game, till the track ends, 2 to 4 dB quieter than the same track during it. Measured with sox.
# Arguments: the binary and the data folder. About two minutes: a game lasts 90 s and the track
# runs on after it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
command -v sox >/dev/null || fail "the music level test needs sox (and libsox-fmt-mp3)"
enter_window_test "$data"
track="$WORK/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
audio=$WORK/audio.raw
rate=44100
frame_bytes=4  # 16-bit stereo

# Seconds of audio written so far.
audio_seconds() { awk -v b="$(stat -c %s "$audio" 2>/dev/null || echo 0)" -v r="$rate" -v f="$frame_bytes" \
  'BEGIN { printf "%.3f", b / (r * f) }'; }
# RMS level in dBFS of the audio from second $1 for $2 seconds.
rms_level() {
  sox -t raw -r "$rate" -e signed -b 16 -c 2 "$audio" -n trim "$1" "$2" stats 2>&1 |
    awk '/^RMS lev dB/ { print $4 }'
}
# The same of the track itself, decoded by sox.
track_level() { sox "$track" -n trim "$1" "$2" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }
written_past() {
  seen="$(audio_seconds) s of audio"
  awk -v now="$(audio_seconds)" -v want="$1" 'BEGIN { exit !(now >= want) }'
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio "$binary" >stdout.txt 2>stderr.txt &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; stop_xvfb; [ -n "${MUSIC_KEEP:-}" ] && cp "$audio" "$MUSIC_KEEP"; rm -rf "$WORK"' EXIT
window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 stderr.txt))"
wait_for "the title screen" shows_title "$window" title.png
# The game's end is the start prompt back, every white pixel of it as on the title (white
# debris under its row must not pass for it).
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png
title_again() { screenshot "$window" end.png && prompt_as_on_title end.png; }
hold_key_until "$window" c shows_game "$window" game.png
start=$(audio_seconds)
WAIT_SECONDS=180 wait_for "the title after the game" title_again
end=$(audio_seconds)
# What is left of the track after the game: its length less the game's.
rest=$(awk -v t="$(soxi -D "$track")" -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", t - (e - s) - 0.5 }')
awk -v r="$rest" 'BEGIN { exit !(r > 5) }' || fail "the track is no longer than a game (${rest} s left)"
WAIT_SECONDS=120 wait_for "the music after the game" written_past "$(awk -v e="$end" -v r="$rest" 'BEGIN { print e + r }')"
kill -TERM "$pid"
wait_exit "$pid" || fail "the game did not end well on SIGTERM"

length=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
during=$(rms_level "$start" "$length")
after=$(rms_level "$end" "$rest")
# The track's own level over the same stretches: on a loaded machine the driver writes slower than
# the clock runs, so a game may hear less of the track than 90 s; what the game does to the
# track's level is the difference.
track_during=$(track_level 0 "$length")
track_after=$(track_level "$length" "$rest")
echo "music: ${during} dBFS RMS during the game ($start s to $end s of audio), ${after} dBFS after it;" \
  "the track itself ${track_during} and ${track_after} dBFS there"
awk -v d="$during" 'BEGIN { exit !(d >= -28) }' || fail "the music is too quiet during a game: $during dBFS"
awk -v d="$during" -v a="$after" -v td="$track_during" -v ta="$track_after" \
  'BEGIN { x = (td - d) - (ta - a); exit !(x <= -2 && x >= -4) }' ||
  fail "after the game the music should be 2 to 4 dB quieter: $during then $after dBFS (track $track_during, $track_after)"
echo "music level: $during dBFS during a game, $after dBFS after it"
