#!/usr/bin/env bash
# A recorded game shown in the real window: --replay plays the committed window replay at the pace
# it was recorded. The start prompt goes at once (the replay starts its game by itself); the arrows, Z and X
# pressed meanwhile do not reach the game (a key that did would make the replay disagree, which
# the program says on standard error); when the recorded game ends the start prompt comes back
# and the player's [C] starts a game of their own; the window's close box then ends the program
# with status 0 and the six log lines.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
close_tool=${X11_CLOSE:?set X11_CLOSE to the x11_close helper}
replay=$(cd "$here/../data/replays" && pwd)/window.replay
# A small screen: software OpenGL draws the 90 seconds at a good pace even on a busy machine.
export XVFB_SIZE=800x600x24
enter_window_test "$data"

# The start prompt row (prompt.png) as on a title screen made by a plain start.
SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
sleep 2
screenshot "$window" title.png
kill -TERM "$pid"
wait_exit "$pid" || true
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png

rm -f 全ログ.txt 問題発生ログ.txt
SDL_AUDIODRIVER=dummy "$binary" --replay "$replay" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 stderr.txt))"
start=$SECONDS
sleep 2
screenshot "$window" replaying.png
prompt_as_on_title replaying.png && fail "the replay did not start its game: the start prompt is shown"

# The player's keys meanwhile, until the start prompt is back. The recorded game lasted 90 s; it
# is shown frame by frame, so on a machine slower than the one that recorded it it takes longer,
# and the start prompt must not come back sooner.
ended=
while [ $((SECONDS - start)) -lt 500 ]; do
  press_key "$window" Left
  press_key "$window" z
  press_key "$window" x
  screenshot "$window" now.png
  if prompt_as_on_title now.png; then ended=yes; break; fi
done
[ -n "$ended" ] || fail "the start prompt did not come back after the recorded game"
[ $((SECONDS - start)) -ge 88 ] || fail "the recorded 90 s were shown in $((SECONDS - start)) s"
echo "the replay ended after $((SECONDS - start)) s"
if grep -q "disagrees" stderr.txt; then fail "the replay disagreed: $(cat stderr.txt)"; fi

press_key "$window" c
sleep 2
screenshot "$window" own.png
prompt_as_on_title own.png && fail "[C] after the replay did not start a game"

"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
check_six_lines "replay"
echo "replay: shown by itself, the player's keys ignored, then the player's own game, status 0"
