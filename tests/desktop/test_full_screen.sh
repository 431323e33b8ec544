#!/usr/bin/env bash
# F11 and Alt+Enter switch between the window and full screen on its display, under a small
# window manager that honours full-screen requests (evilwm). Full screen, the 1920x1000 picture
# keeps its scale and sits centred on the 1920x1080 screen between black bars, and [C] still
# starts a game; the same key again brings the window back. Arguments: the binary and the data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$1
enter_window_test "${2:-}"
command -v evilwm >/dev/null || fail "evilwm is missing (bash tools/lib/install-deps.sh test)"
# evilwm needs a core font to start; Xvfb always has "cursor".
evilwm -fn cursor >wm.txt 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; stop_xvfb; rm -rf "$WORK"' EXIT

# White pixels of image $1 inside the rectangle x y w h.
count_white() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fuzz 12% -fill white -opaque white \
    -fill black +opaque white -format "%[fx:int(mean*w*h+0.5)]" info:
}
geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
# Waits (up to 5 s) for window $1 to take the size $2.
has_geometry() {
  seen="window is $(geometry "$1")"
  [ "$(geometry "$1")" = "$2" ]
}
wait_geometry() { wait_for "$3: window $2" has_geometry "$1" "$2"; }

SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt &
pid=$!
window=$(wait_window "$pid") || fail "no window appeared"
wait_geometry "$window" 1920x1000 "at start"
wait_for "the title screen" shows_title "$window" title.png
xdotool windowfocus --sync "$window" 2>/dev/null || true

switch() {  # $1: the key, as xdotool names it
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
}

# Takes screenshots of the whole screen into $1 until command $2 holds (up to 10 s): a slow
# (sanitized) build may take a while to show its next frame.
# The whole screen into $1 until the check $2 holds for it (up to a minute); the checks below
# then name what is wrong.
shoot_until() {
  local deadline=$((SECONDS + 60))
  until import -window root "$1" && eval "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || return 0
    sleep 0.2
  done
}

switch F11
wait_geometry "$window" 1920x1080 "F11"
# The first frames after the switch may still have the window's old size.
letterboxed() {
  for row in 5 35 1045 1075; do [ "$(pixel full.png 960 "$row")" = 0,0,0 ] || return 1; done
  [ "$(pixel full.png 5 1035)" = 0,0,64 ]
}
shoot_until full.png letterboxed
for row in 5 35 1045 1075; do
  [ "$(pixel full.png 960 "$row")" = 0,0,0 ] || fail "row $row is $(pixel full.png 960 "$row"), not a black bar"
done
# The picture's lower left corner, 40 pixels down, is the dark blue; its start prompt is there.
[ "$(pixel full.png 5 1035)" = 0,0,64 ] || fail "picture corner is $(pixel full.png 5 1035)"
[ "$(pixel full.png 5 45)" != 0,0,0 ] || fail "the picture does not start below the top bar"
[ "$(count_white full.png 0 136 340 32)" -ge 300 ] || fail "no start prompt in full screen"
echo "ok: F11 gives full screen, the picture centred at its scale"

press_key "$window" c
# shellcheck disable=SC2016 # shoot_until evaluates the check after each screenshot
shoot_until playing.png '[ "$(count_white playing.png 260 136 100 32)" -eq 0 ]'
[ "$(count_white playing.png 260 136 100 32)" -eq 0 ] || fail "[C] did not start a game in full screen"
echo "ok: keys reach the game in full screen"

switch F11
wait_geometry "$window" 1920x1000 "second F11"
switch alt+Return
wait_geometry "$window" 1920x1080 "Alt+Enter"
switch alt+Return
wait_geometry "$window" 1920x1000 "second Alt+Enter"
echo "ok: F11 and Alt+Enter switch back and forth"

kill -TERM "$pid"
status=0
wait_exit "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
check_six_lines "full screen"
echo "PASS"
