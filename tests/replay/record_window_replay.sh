#!/usr/bin/env bash
# Records tests/data/replays/window.replay anew: one game played in the real window under Xvfb
# with --record, steered by xdotool in wide sweeps that run into blocks and armed blocks, with Z
# and X pressed every few seconds. Keep a recording in which the unit tests find pickups, swaps,
# a clear-all and a contact penalty (ReplayEvents), then write its .expected file with
#   build/puchimeran --verify-replay tests/data/replays/window.replay > tests/data/replays/window.expected
# Arguments: the binary and the data folder. Takes the game's 90 seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/desktop/lib.sh" "$(realpath "$1")" "$(realpath "$2")"
target=$here/data/replays/window.replay
enter_window_test "$data"
SDL_AUDIODRIVER=dummy "$binary" --record replays >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
sleep 1
press_key "$window" c
start=$SECONDS
RANDOM=90
while [ $((SECONDS - start)) -lt 92 ] && kill -0 "$pid" 2>/dev/null; do
  side=$([ $((RANDOM % 2)) -eq 0 ] && echo Left || echo Right)
  depth=$([ $((RANDOM % 3)) -eq 0 ] && echo Up || echo Down)
  xdotool keydown "$side" keydown "$depth"
  sleep "1.$((RANDOM % 9))"
  xdotool keyup "$depth"
  case $((RANDOM % 3)) in
    0) xdotool key --delay 200 z ;;
    1) xdotool key --delay 200 x ;;
  esac
  xdotool keyup "$side"
done
sleep 3
kill -TERM "$pid"
wait_exit "$pid" || true
file=$(ls replays/*.replay | head -n 1)
[ -n "$file" ] || fail "no replay was recorded ($(cat stderr.txt))"
cp "$file" "$target"
echo "recorded $(basename "$file") into $target"
