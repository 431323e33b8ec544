#!/usr/bin/env bash
# The X server goes away while the game runs: the program ends on its own within a few seconds,
# logging its shutdown lines, rather than running on without a display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
enter_window_test "$data"
work=$WORK

"$binary" >stdout.txt 2>stderr.txt &
pid=$!
wait_window "$pid" >/dev/null || fail "no window appeared ($(grep -v ALSA stderr.txt | head -c 600))"
sleep 1
# A write on the socket of a server that has gone raises SIGPIPE; whether the game writes or reads
# first after the loss is down to timing, so the signal is sent here as well to make that case
# certain. It must not end the game.
kill -PIPE "$pid"
sleep 0.2
kill -0 "$pid" 2>/dev/null || fail "SIGPIPE ended the game"
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "still running 5 s after the display went away"
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status ($(grep -v ALSA stderr.txt | head -c 1500))"
check_six_lines "display lost"
echo "display lost: ended within 5 s, six lines, status 0"
