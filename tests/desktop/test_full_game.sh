#!/usr/bin/env bash
# A whole game in the real window, recorded: [C], random steering for the full 90 seconds, and
# the game ends by itself: the start prompt row (0..400, 96..128) shows the remaining time while
# playing, at 85 s still, and after 90 s shows the start prompt again. SIGTERM then gives the six
# log lines and exit status 0, and the one replay recorded (--record) verifies.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
enter_window_test "$data"
work=$WORK

SDL_AUDIODRIVER=dummy "$binary" --record replays >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
wait_for "the title screen" shows_title "$window" title.png
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png

# The game starts between the key going down and the game being seen.
pressed=$SECONDS
hold_key_until "$window" c shows_game "$window" playing.png
started=$SECONDS
prompt_as_on_title playing.png && fail "no game started: the start prompt is still shown"

# Steer at random (a fixed seed) until 85 s after [C] went down: the game is 85 s in at most.
RANDOM=2026
keys=(Left Right Up Down)
while [ $((SECONDS - pressed)) -lt 85 ]; do
  key=${keys[$((RANDOM % 4))]}
  xdotool keydown "$key"
  sleep "0.$((RANDOM % 9 + 1))"
  xdotool keyup "$key"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
screenshot "$window" late.png
prompt_as_on_title late.png && fail "the game ended before 90 seconds"

# The game ends by itself 90 s after it started, which was by the time it was seen.
title_again() { screenshot "$window" end.png && prompt_as_on_title end.png; }
WAIT_SECONDS=$((started + 90 + 60 - SECONDS)) wait_for "the start prompt back after 90 seconds" title_again
echo "game over $((SECONDS - pressed)) s after [C] went down"

kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
check_six_lines "full game"
recorded=(replays/*.replay)
{ [ "${#recorded[@]}" -eq 1 ] && [ -f "${recorded[0]}" ]; } || fail "not one replay recorded: ${recorded[*]}"
"$binary" --verify-replay "${recorded[0]}" >verified.txt 2>&1 ||
  fail "the recorded game does not verify: $(cat verified.txt)"
echo "recorded and verified: ${recorded[0]}: $(tr '\n' ' ' <verified.txt)"
echo "full game: started with [C], steered for 90 s, ended by itself, six lines, status 0, recorded"
