#!/usr/bin/env bash
# A recorded game shown in the real window, as the player it was sent to sees it: the replay
# starts its game by itself, and every picture through it shows the game: its text, blocks on
# the field, the ship going where the recording steered it. The arrows, Z and X pressed
# meanwhile do not reach the game (a key that did would make the replay disagree, which the
# program says on standard error). The recorded 90 s are not shown any faster. When the
# recorded game ends the start prompt comes back and [C] starts the player's own game, which
# draws the player's own lanes: two runs of the program after the same replay do not bring the
# same blocks. The window's close box then ends the program with status 0 and the six log
# lines.
#
# Each run records what its window played (--record FOLDER FILE): the replay again, which must
# be the committed game to the digest, and the player's game after it, whose start (the random
# generator it drew from) and first second (the blocks) are compared between the two runs. The
# two runs play side by side, each on a display of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
close_tool=${X11_CLOSE:?set X11_CLOSE to the x11_close helper}
replay=$(cd "$here/../data/replays" && pwd)/window.replay
parts=$here/../replay/replay_parts.py
# A small screen: software OpenGL draws the 90 seconds at a good pace even on a busy machine.
export XVFB_SIZE=800x600x24
enter_window_test "$data"

# The start prompt row (prompt.png) as on a title screen made by a plain start.
SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
wait_for "the title screen" shows_title "$window" title.png
kill -TERM "$pid"
wait_exit "$pid" || true
stop_xvfb
convert title.png -crop 400x32+0+96 +repage -fill black +opaque white prompt.png

# A game in screenshot $1: the remaining time's row holds text, and it is not the start prompt.
# (Blocks reach up behind the text rows in this small window, so the prompt is told by its own
# pixels, prompt.png.)
game_picture() {
  local time
  time=$(count_colour "$1" 0 96 260 32 255,255,255)
  seen="remaining time row: $time white pixels"
  [ "$time" -ge 200 ] && ! prompt_as_on_title "$1"
}
shows_game_picture() { screenshot "$1" "$2" && game_picture "$2"; }

# Where the ship is in screenshot $1: the box of its pink body in the picture's bottom rows, or
# nothing when it is not in the picture.
ship_at() {
  local box
  box=$(convert "$1" -gravity south -crop 100%x60+0+0 +repage -fuzz 1% -fill black -opaque white \
    -fill white -opaque "rgb(255,152,152)" -fill black +opaque white -trim -format "%wx%h%O" info: \
    2>/dev/null)
  [ "$box" = 1x1-1-1 ] || echo "$box"  # 1x1-1-1: nothing of that colour
}

# One run, in folder run-$1 on a display of its own: the replay shown with a look at every
# picture, the player's game after it played to its end (so that it is recorded), then closed.
watch_replay() {
  local run=$1 pid window started looks=0 with_blocks=0 x xs=" " positions=0
  start_xvfb
  trap stop_xvfb EXIT
  mkdir "run-$run"
  cd "run-$run"
  cp -r "$WORK/data" "$WORK/prompt.png" .
  if [ "$run" = a ]; then
    SDL_AUDIODRIVER=dummy "$binary" --record recorded "$replay" >stdout.txt 2>stderr.txt &
  else
    SDL_AUDIODRIVER=dummy "$binary" --record=recorded "$replay" >stdout.txt 2>stderr.txt &
  fi
  pid=$!
  window=$(wait_window "$pid") || fail "$run: no window appeared ($(head -c 300 stderr.txt))"
  started=$SECONDS
  wait_for "$run: the replay's game starting by itself" shows_game_picture "$window" now.png

  # The player's keys, and a look at the picture after each, until the start prompt is back.
  # Every look is a whole frame of the game: the text, and almost always blocks or debris.
  while :; do
    press_key "$window" Left
    press_key "$window" z
    press_key "$window" x
    screenshot "$window" now.png
    prompt_as_on_title now.png && break
    looks=$((looks + 1))
    game_picture now.png || fail "$run: look $looks at the replay shows no game ($seen)"
    blocks_in now.png && with_blocks=$((with_blocks + 1))
    x=$(ship_at now.png)
    if [ -n "$x" ] && [[ "$xs" != *" $x "* ]]; then
      xs+="$x "
      positions=$((positions + 1))
    fi
    [ $((SECONDS - started)) -lt 1200 ] || fail "$run: the start prompt did not come back"
  done
  echo "$run: the replay ended after $((SECONDS - started)) s; $looks looks, $with_blocks with blocks; the ship at$xs"
  [ $((SECONDS - started)) -ge 88 ] || fail "$run: the recorded 90 s were shown in $((SECONDS - started)) s"
  [ "$looks" -ge 5 ] || fail "$run: only $looks looks at the replay"
  [ $((with_blocks * 2)) -ge "$looks" ] || fail "$run: blocks in only $with_blocks of $looks looks"
  [ "$positions" -ge 3 ] || fail "$run: the ship was seen at$xs only"
  if grep -q "disagrees" stderr.txt; then fail "$run: the replay disagreed: $(cat stderr.txt)"; fi

  # The player's own game, with blocks, played to its end so that it is recorded.
  hold_key_until "$window" c shows_game_picture "$window" own.png
  wait_for "$run: blocks in the player's own game" shows_blocks "$window" own.png
  # shellcheck disable=SC2317 # called by wait_for
  title_again() { screenshot "$window" end.png && prompt_as_on_title end.png; }
  WAIT_SECONDS=160 wait_for "$run: the end of the player's game" title_again

  "$close_tool" "$window"
  status=0
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$run: exit status $status"
  check_six_lines "$run"
}

(watch_replay a) >a.log 2>&1 &
a=$!
(watch_replay b) >b.log 2>&1 &
b=$!
status_a=0
status_b=0
wait "$a" || status_a=$?
wait "$b" || status_b=$?
cat a.log b.log
{ [ "$status_a" -eq 0 ] && [ "$status_b" -eq 0 ]; } || fail "a run failed (see above)"

# What each window played: the replay again (the committed game) and the player's game.
expected=$(cat "${replay%.replay}.expected")
for run in a b; do
  shown=
  own=
  for file in "run-$run"/recorded/*.replay; do
    if [ "$(python3 "$parts" "$file" | head -n 2)" = "$(python3 "$parts" "$replay" | head -n 2)" ]; then
      shown=$file
    else
      own=$file
    fi
  done
  { [ -n "$shown" ] && [ -n "$own" ]; } || fail "$run: recorded $(ls "run-$run/recorded")"
  [ "$("$binary" --verify-replay "$shown" | tr -d '\r')" = "$expected" ] ||
    fail "$run: the window played another game than the replay's"
  "$binary" --verify-replay "$own" >verified.txt 2>&1 || fail "$run: the player's game does not verify: $(cat verified.txt)"
  python3 "$parts" "$own" >"own-$run.txt"
done
generator_a=$(grep generator own-a.txt)
generator_b=$(grep generator own-b.txt)
[ "$generator_a" != "$generator_b" ] ||
  fail "the two runs gave the player the same random generator after the replay: $generator_a"
blocks_a=$(grep blocks own-a.txt)
blocks_b=$(grep blocks own-b.txt)
[ "$blocks_a" != "$blocks_b" ] || fail "the two runs brought the same blocks after the replay: $blocks_a"
echo "replay: shown whole and at its pace, the player's keys ignored, then the player's own lanes, status 0"
