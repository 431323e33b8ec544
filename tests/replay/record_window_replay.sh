#!/usr/bin/env bash
# Records tests/data/replays/window.replay anew: one game played in the real window under Xvfb
# with --record, steered by xdotool in wide sweeps that run into blocks and armed blocks, with Z
# and X pressed every few seconds. Keep a recording in which the unit tests find pickups, swaps,
# a clear-all and a contact penalty (ReplayEvents), then write its .expected file with
#   build/puchimeran --verify-replay tests/data/replays/window.replay > tests/data/replays/window.expected
# Arguments: the binary and the data folder. Takes the game's 90 seconds; a small screen
# (XVFB_SIZE=800x600x24) and a higher priority keep the frame rate up on a busy machine, and
# RECORD_SEED picks another steering.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../desktop/lib.sh
source "$here/desktop/lib.sh" "$(realpath "$1")" "$(realpath "$2")"
target=$here/data/replays/window.replay
enter_window_test "$data"
SDL_AUDIODRIVER=dummy "$binary" --record replays >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
sleep 1
press_key "$window" c
start=$SECONDS
RANDOM=${RECORD_SEED:-90}
# Sweeps from side to side across the lanes at a depth that changes now and then, a Z or an X
# held for a few frames after each sweep (long enough for a slow frame to see it).
while [ $((SECONDS - start)) -lt 92 ] && kill -0 "$pid" 2>/dev/null; do
  side=$([ $((RANDOM % 2)) -eq 0 ] && echo Left || echo Right)
  xdotool keydown "$side"
  if [ $((RANDOM % 4)) -eq 0 ]; then
    depth=$([ $((RANDOM % 2)) -eq 0 ] && echo Up || echo Down)
    xdotool keydown "$depth"
    sleep 0.3
    xdotool keyup "$depth"
  fi
  sleep "1.$((RANDOM % 9))"
  xdotool keyup "$side"
  swap=$([ $((RANDOM % 2)) -eq 0 ] && echo z || echo x)
  xdotool keydown "$swap"
  sleep 0.3
  xdotool keyup "$swap"
done
sleep 3
kill -TERM "$pid"
wait_exit "$pid" || true
recorded=(replays/*.replay)
file=${recorded[0]}
[ -f "$file" ] || fail "no replay was recorded ($(cat stderr.txt))"
cp "$file" "$target"
echo "recorded $(basename "$file") into $target"
