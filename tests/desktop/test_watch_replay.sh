#!/usr/bin/env bash
# Watching a replay in the real window with the viewer's keys. The replay is marked: a line of
# white text in the row below the overlay's. Space holds the picture
# still (two screenshots seconds apart are the same, and show the game) and Space again lets it
# go on; PageDown and PageUp jump 10 s forward and back; → twice plays it at 16x, so the title
# comes back long before the recorded game could have ended at its pace; the copy kept with
# --record is the committed game, to the score and the digest. A second run: Esc ends the replay
# at once and brings the title with its start prompt, and the cut-off game is not kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
close_tool=${X11_CLOSE:?set X11_CLOSE to the x11_close helper}
replay=$(cd "$here/../data/replays" && pwd)/window.replay
export XVFB_SIZE=800x600x24
enter_window_test "$data"

# The start prompt row (prompt.png) as on a title screen made by a plain start.
SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
wait_for "the title screen" shows_title "$window" title.png
kill -TERM "$pid"
wait_exit "$pid" || true
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png

# A game in screenshot $1: the remaining time's row holds text that is not the start prompt,
# and the replay's mark is in the row below the overlay's (y 192 to 224 of the draw area, which
# the window shows at its own size).
marked_game() {
  local time mark
  time=$(count_colour "$1" 0 96 260 32 255,255,255)
  mark=$(count_colour "$1" 0 192 300 32 255,255,255)
  seen="remaining time row: $time white pixels; the mark: $mark"
  [ "$time" -ge 200 ] && [ "$mark" -ge 300 ] && ! prompt_as_on_title "$1"
}
shows_marked_game() { screenshot "$1" "$2" && marked_game "$2"; }
shows_title_prompt() { screenshot "$1" "$2" && prompt_as_on_title "$2"; }
# Two screenshots of window $1 a second apart are the same, and show the marked game.
held_still() {
  screenshot "$1" still-a.png
  sleep 1
  screenshot "$1" still-b.png
  [ "$(compare -metric AE still-a.png still-b.png null: 2>&1 || true)" = 0 ] && marked_game still-a.png
}
# Window $1 no longer shows still-a.png.
moved_on() {
  screenshot "$1" now.png
  [ "$(compare -metric AE still-a.png now.png null: 2>&1 || true)" != 0 ]
}

mkdir watched
SDL_AUDIODRIVER=dummy "$binary" --record watched "$replay" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 stderr.txt))"
wait_for "the replay, marked" shows_marked_game "$window" now.png

press_key "$window" space
wait_for "the picture held still after Space" held_still "$window"
sleep 3
screenshot "$window" later.png
[ "$(compare -metric AE still-a.png later.png null: 2>&1 || true)" = 0 ] ||
  fail "the paused picture changed within seconds"
press_key "$window" space
wait_for "the replay going on after Space" moved_on "$window"

press_key "$window" Next   # PageDown: 10 s on
press_key "$window" Prior  # PageUp: 10 s back
press_key "$window" Right
press_key "$window" Right  # 16x
fast_from=$SECONDS
# The recorded game has more than a minute left to go; at 16x it is over in seconds.
WAIT_SECONDS=45 wait_for "the title after the replay at 16x" shows_title_prompt "$window" now.png
echo "at 16x the title came back after $((SECONDS - fast_from)) s"
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
if grep -q "disagrees" stderr.txt; then fail "the replay disagreed: $(cat stderr.txt)"; fi
kept=(watched/*.replay)
[ "${#kept[@]}" -eq 1 ] || fail "kept: $(ls watched)"
[ "$("$binary" --verify-replay "${kept[0]}" | tr -d '\r')" = "$(cat "${replay%.replay}.expected")" ] ||
  fail "the window played another game than the replay's"

# Esc: the title at once, and nothing kept.
mkdir ended
SDL_AUDIODRIVER=dummy "$binary" --record ended "$replay" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 stderr.txt))"
wait_for "the replay, marked" shows_marked_game "$window" now.png
press_key "$window" Escape
WAIT_SECONDS=20 wait_for "the title after Esc" shows_title_prompt "$window" now.png
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Esc"
[ -z "$(ls ended)" ] || fail "the replay ended by Esc was kept: $(ls ended)"
echo "watch replay: marked, paused and on, jumps, 16x to the end, Esc to the title"
