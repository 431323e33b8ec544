#!/usr/bin/env bash
# The real window under Xvfb: its title, its size, the dark blue picture; then each way the
# program can be asked to end (SIGTERM, SIGINT, the window's close box, a close before the
# first frame) leaves the six log lines and exit status 0.
set -euo pipefail
# Job control on, so programs started in the background do not ignore SIGINT.
set -m
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$1
data=${2:-}
close_tool=${X11_CLOSE:?set X11_CLOSE to the x11_close helper}
start_xvfb
work=$(make_workdir "$data")
trap 'stop_xvfb; rm -rf "$work"' EXIT
cd "$work"

title='ぷちめらん！　　　 [タイトルバーをダブルクリックで画面いっぱい使えます]'

run_and_end() {  # $1: how to end it (TERM, INT, close, early-close)
  rm -f 全ログ.txt 問題発生ログ.txt
  "$binary" >stdout.txt 2>stderr.txt &
  local pid=$! window status=0
  window=$(wait_window "$pid") || fail "$1: no window appeared"
  case $1 in
    TERM | INT | close) wait_for "$1: the title screen" shows_title "$window" shot.png ;;
  esac
  case $1 in
    TERM | INT) kill "-$1" "$pid" ;;
    close) "$close_tool" "$window" ;;
    early-close) "$close_tool" "$window" ;;
  esac
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  check_six_lines "$1"
}

# Title, size and the clear colour.
"$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "window title is '$(xdotool getwindowname "$window")'"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1920x1000 ] || fail "window is $geometry, expected 1920x1000"
# Away from anything drawn: the lower left corner of the picture. A slow start-up (a sanitized
# build) may not have shown its first frame yet: give it up to ten seconds.
wait_for "the title screen" shows_title "$window" shot.png
[ "$(pixel shot.png 5 995)" = 0,0,64 ] || fail "clear colour is $(pixel shot.png 5 995)"
kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
check_six_lines "first run"

for way in TERM INT close early-close; do run_and_end "$way"; done
echo "window: title, 1920x1000, clear colour, and four ways to end, each with six lines and status 0"
