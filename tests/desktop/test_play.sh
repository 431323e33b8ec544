#!/usr/bin/env bash
# The game in a real window under Xvfb: the title screen's outlined text over the dark blue,
# then [C] starts a game: the remaining time, the initial main armament's grey name, the white
# playfield frame and the first blocks. Arguments: the binary and the data folder.
# Screenshots are kept in $PLAY_SHOTS when it is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
data=$(realpath "$2")

start_xvfb
work=$(make_workdir "$data")
shots=${PLAY_SHOTS:-$work}
mkdir -p "$shots"
cleanup() {
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
  stop_xvfb
  [ -n "${PLAY_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$binary") >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
wait_for "the title screen" shows_title "$window" "$shots/title.png"

# Title: the credit, the two score rows and the start prompt in white with black outlines, on
# the dark blue clear colour; no armament name yet.
expect_at_least "credit row white" "$(count_colour "$shots/title.png" 0 0 560 32 255,255,255)" 400
expect_at_least "high score row white" "$(count_colour "$shots/title.png" 0 32 240 32 255,255,255)" 200
expect_at_least "score row white" "$(count_colour "$shots/title.png" 0 64 240 32 255,255,255)" 200
expect_at_least "start prompt white" "$(count_colour "$shots/title.png" 0 96 340 32 255,255,255)" 300
expect_at_least "text outline black" "$(count_colour "$shots/title.png" 0 0 560 128 0,0,0)" 1000
expect_at_least "dark blue background" "$(count_colour "$shots/title.png" 0 300 1900 300 0,0,64)" 300000
expect_none "no armament name" "$(count_colour "$shots/title.png" 528 32 300 32 127,127,127)"

# [C] held until the game shows; then what a game shows once its first blocks are on the field.
hold_key_until "$window" c shows_game "$window" "$shots/playing.png"
if [ -f "$data/model/block.mqo" ]; then
  wait_for "blocks on the field" shows_blocks "$window" "$shots/playing.png"
fi

expect_at_least "remaining time row white" "$(count_colour "$shots/playing.png" 0 96 260 32 255,255,255)" 200
expect_none "start prompt gone" "$(count_colour "$shots/playing.png" 260 96 100 32 255,255,255)"
expect_at_least "initial main armament grey" "$(count_colour "$shots/playing.png" 528 32 140 32 127,127,127)" 150
expect_at_least "its white edge" "$(count_colour "$shots/playing.png" 528 32 140 32 255,255,255)" 100
# The playfield frame: white lines below the text rows, in the middle of the picture.
expect_at_least "playfield frame lines" "$(count_colour "$shots/playing.png" 200 300 1520 700 255,255,255)" 500
# Blocks come from the far end in seven lanes: something that is neither the dark blue nor
# white appears above the frame. Without the block model nothing of the field is visible.
if [ -f "$data/model/block.mqo" ]; then
  expect_at_least "blocks on the field" "$(field_pixels "$shots/playing.png")" 50
else
  echo "skipped: blocks on the field (no block model in $data)"
fi

kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "no Japanese Gothic font" "$work/stderr.txt" && fail "the font was not found"
echo "PASS"
