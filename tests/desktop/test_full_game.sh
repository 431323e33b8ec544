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
sleep 2
screenshot "$window" title.png
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png
[ "$(convert prompt.png -format '%[fx:int(mean*w*h+0.5)]' info:)" -gt 100 ] ||
  fail "no start prompt on the title screen"

press_key "$window" c
start=$SECONDS
sleep 2
screenshot "$window" playing.png
prompt_as_on_title playing.png && fail "no game started: the start prompt is still shown"

# Steer at random (a fixed seed) until 85 s into the game.
RANDOM=2026
keys=(Left Right Up Down)
while [ $((SECONDS - start)) -lt 85 ]; do
  key=${keys[$((RANDOM % 4))]}
  xdotool keydown "$key"
  sleep "0.$((RANDOM % 9 + 1))"
  xdotool keyup "$key"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
screenshot "$window" late.png
prompt_as_on_title late.png && fail "the game ended before 90 seconds"

# The game ends by itself at 90 s (the [C] press took 0.4 s): wait until 95 s at most.
ended=
while [ $((SECONDS - start)) -lt 96 ]; do
  screenshot "$window" end.png
  if prompt_as_on_title end.png; then ended=yes; break; fi
  sleep 1
done
[ -n "$ended" ] || fail "the start prompt did not come back after 90 seconds"
echo "game over after $((SECONDS - start)) s"

kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
check_six_lines "full game"
recorded=(replays/*.replay)
[ "${#recorded[@]}" -eq 1 ] && [ -f "${recorded[0]}" ] || fail "not one replay recorded: ${recorded[*]}"
"$binary" --verify-replay "${recorded[0]}" >verified.txt 2>&1 ||
  fail "the recorded game does not verify: $(cat verified.txt)"
echo "recorded and verified: ${recorded[0]}: $(tr '\n' ' ' <verified.txt)"
echo "full game: started with [C], steered for 90 s, ended by itself, six lines, status 0, recorded"
