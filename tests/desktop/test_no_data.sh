#!/usr/bin/env bash
# Started in a folder with no data/ at all: no model and no music can be read, yet the window
# opens on the dark blue picture, [C] is harmless, and SIGTERM gives the six log lines and 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$1
enter_window_test ""
work=$WORK

"$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
# The screen text needs no data: the game shows it, on the clear colour.
hold_key_until "$window" c shows_game "$window" shot.png
[ "$(pixel shot.png 5 995)" = 0,0,64 ] || fail "clear colour is $(pixel shot.png 5 995)"
kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
check_six_lines "no data"
echo "no data folder: window, clear colour, six lines, status 0"
