# shellcheck shell=bash
# Shared steps of the real-window tests. Source it; it needs bash. A test of the game's binary
# sources it with its own arguments, the binary and the data folder, which set `binary` and
# `data`.
binary=${1:-}
# shellcheck disable=SC2034 # read by the tests that source this file
data=${2:-}

# Starts Xvfb on a free display number and exports DISPLAY.
start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SIZE:-1920x1080x24}" -nolisten tcp -noreset 3>"$fdfile" \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 600); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n 1 "$fdfile")"
  export DISPLAY
  rm -f "$fdfile"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# A fresh working folder holding a copy of data/ (argument: the data folder); prints its path.
make_workdir() {
  local work
  work=$(mktemp -d)
  [ -n "${1:-}" ] && [ -d "$1" ] && cp -r "$1" "$work/data"
  echo "$work"
}

# Waits (up to a minute) for a window of process $1 and prints its id.
wait_window() {
  local pid=$1 id
  for _ in $(seq 600); do
    id=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Screenshot of window $1 into PNG file $2.
screenshot() { import -window "$1" "$2"; }

# The colour of pixel ($2, $3) of image $1 as "r,g,b" (0-255).
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# Waits (up to a minute) for process $1 to end and returns its exit status; a process still
# running then is killed and 124 returned.
wait_exit() {
  local pid=$1
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "process $pid did not end; killing it" >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
  fi
  wait "$pid"
}

# Number of CR LF lines in file $1.
crlf_lines() { grep -c $'\r$' "$1" 2>/dev/null || true; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts binary $1 in the current folder (output in stdout.txt and stderr.txt), waits for its
# title screen, and with $2 "press-c" holds [C] until a game shows, then ends it with SIGTERM.
# Returns its exit status; fails when no window or picture appears or it ended by itself.
run_then_term() {
  local binary=$1 pid window status=0
  "$binary" >stdout.txt 2>stderr.txt &
  pid=$!
  window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 stderr.txt))"
  wait_for "the title screen" shows_title "$window" title.png
  if [ "${2:-}" = press-c ]; then hold_key_until "$window" c shows_game "$window" game.png; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended by itself ($(head -c 300 stderr.txt))"
  kill -TERM "$pid"
  wait_exit "$pid" || status=$?
  return "$status"
}

# Holds key $2 down for two fifths of a second in window $1 (focused first: the game reads the
# keyboard state of its focused window).
press_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool keydown "$2"
  sleep 0.4
  xdotool keyup "$2"
}

# Waiting for what a test checks: `wait_for WHAT COMMAND...` runs the command every fifth of a
# second until it succeeds, and fails the test with WHAT once $WAIT_SECONDS (default 60) have
# passed without it. A busy machine (sanitized builds beside the test, a loaded processor)
# only makes it take longer. The command may set `seen` to say what it saw last.
wait_for() {
  local what=$1 deadline=$((SECONDS + ${WAIT_SECONDS:-60}))
  shift
  seen=
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: not seen within ${WAIT_SECONDS:-60} s${seen:+ ($seen)}"
    sleep 0.2
  done
}

# Holds key $2 down in window $1 until COMMAND... (the rest) succeeds, as wait_for does, then
# lets it go: a press the game reads however slowly its frames come. For [C] on the title,
# which a game in progress does not read.
hold_key_until() {
  local window=$1 key=$2
  shift 2
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$key"
  wait_for "after [$key]" "$@"
  xdotool keyup "$key"
}

# What a player sees in a screenshot $1 (the screen text's rows are 32 pixels each, from the top
# left); each sets `seen` to what it found. The start prompt's row holds a game's remaining time
# as far as 260 pixels in, and the title's prompt goes on past it (about 300 white pixels there).
prompt_row() {
  time=$(count_colour "$1" 0 96 260 32 255,255,255)
  end=$(count_colour "$1" 260 96 100 32 255,255,255)
  seen="start prompt row: $time white pixels, $end where the prompt ends"
}
# The title: the prompt's white text, out past where a game's remaining time ends.
title_in() {
  local time end
  prompt_row "$1"
  [ $((time + end)) -ge 300 ] && [ "$end" -ge 150 ]
}
# A game: the remaining time, and nothing where the prompt ended.
game_in() {
  local time end
  prompt_row "$1"
  [ "$time" -ge 200 ] && [ "$end" -eq 0 ]
}
# Something on the field above the ship (1920x500 from y 200, or as much of it as the picture
# has): pixels that are neither the dark blue nor white: blocks, debris and shots.
field_pixels() {
  convert "$1" -crop 1920x500+0+200 +repage -fuzz 6% -fill black -opaque "rgb(0,0,64)" \
    -fill black -opaque white -fill white +opaque black -format "%[fx:int(mean*w*h+0.5)]" info:
}
blocks_in() {
  local field
  field=$(field_pixels "$1")
  seen="$field pixels of blocks on the field"
  [ "$field" -ge 50 ]
}
# The same, each from a fresh screenshot of window $1 into file $2: for wait_for.
shows_title() { screenshot "$1" "$2" && title_in "$2"; }
shows_game() { screenshot "$1" "$2" && game_in "$2"; }
shows_blocks() { screenshot "$1" "$2" && blocks_in "$2"; }

# The logs of a normal run in the current folder: six lines in the all log, an empty problem log,
# and standard output a byte-for-byte copy of the all log. $1 names the case in a failure.
check_six_lines() {
  [ "$(crlf_lines 全ログ.txt)" -eq 6 ] || fail "$1: all log has $(crlf_lines 全ログ.txt) lines"
  [ -e 問題発生ログ.txt ] || fail "$1: problem log was not created"
  [ ! -s 問題発生ログ.txt ] || fail "$1: problem log is not empty"
  cmp -s 全ログ.txt stdout.txt || fail "$1: standard output differs from the all log"
}

# A real-window test of the installed game: as enter_window_test with no data folder, then the
# build folder of binary $1 installed (cmake --install) into $WORK/prefix. Sets WORK and prefix.
enter_installed_game_test() {
  local build
  build=$(dirname "$(realpath "$1")")
  enter_window_test ""
  prefix=$WORK/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
}

# The usual start of a real-window test: Xvfb, and a fresh working folder holding a copy of the
# data folder $1 (none when empty) made the current folder; both go on exit. Sets WORK.
enter_window_test() {
  start_xvfb
  WORK=$(make_workdir "${1:-}")
  trap 'stop_xvfb; rm -rf "$WORK"' EXIT
  cd "$WORK" || return
}

# Whether the start prompt is shown in screenshot $1: every pure white pixel of the prompt on the
# title screen (prompt.png in the current folder, the row 0..400, 96..128
# cut from a title screenshot) is pure white there too. Only the text's own pixels are compared, since whatever
# the frozen field shows behind the row differs from the title screen's.
prompt_as_on_title() {
  local missing
  convert "$1" -crop 400x32+0+96 +repage -fill black +opaque white row.png
  convert prompt.png row.png -compose Multiply -composite both.png
  missing=$(compare -metric AE both.png prompt.png null: 2>&1 || true)
  [ "$missing" = 0 ]
}

# Pixels of image $1 inside the rectangle x y w h within 12 % of colour $6 ("r,g,b").
count_colour() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 12% -fill white -opaque "rgb($6)" \
    -fill black +opaque white -format "%[fx:int(mean*w*h+0.5)]" info:
}
expect_at_least() {  # name, count, minimum
  [ "$2" -ge "$3" ] || fail "$1: $2 pixels, expected at least $3"
  echo "ok: $1 ($2 pixels)"
}
expect_none() {  # name, count
  [ "$2" -eq 0 ] || fail "$1: $2 pixels, expected none"
  echo "ok: $1 (none)"
}
