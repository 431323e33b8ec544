#!/usr/bin/env bash
# The X server goes away while the game runs: the program ends on its own, logging its shutdown
# lines, rather than running on without a display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
enter_window_test "$data"
work=$WORK

"$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared ($(grep -v ALSA stderr.txt | head -c 600))"
wait_for "the title screen" shows_title "$window" shot.png
# A write on the socket of a server that has gone raises SIGPIPE; whether the game writes or reads
# first after the loss is down to timing, so the signal is sent here as well to make that case
# certain. It must not end the game.
kill -PIPE "$pid"
# Still the player's after it: [C] starts a game.
hold_key_until "$window" c shows_game "$window" shot.png
kill -0 "$pid" 2>/dev/null || fail "SIGPIPE ended the game"
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
# It notices at its next frame; a busy machine only makes that later. A game that runs on
# without its display does not end at all.
ended() { ! kill -0 "$pid" 2>/dev/null; }
gone=$SECONDS
( wait_for "the game ending after the display went away" ended ) || {
  kill -KILL "$pid"
  exit 1
}
echo "ended $((SECONDS - gone)) s after the display went away"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status ($(grep -v ALSA stderr.txt | head -c 1500))"
check_six_lines "display lost"
echo "display lost: ended by itself, six lines, status 0"
