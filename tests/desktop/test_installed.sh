#!/usr/bin/env bash
# The installed game (cmake --install into a fresh prefix) started from a folder without data/:
# it works in the player's state folder, which holds a `data` link to the installed data, finds
# its models there (blocks come down after [C]) and writes its logs there; nothing is written
# into the starting folder or the install prefix. XDG_STATE_HOME counts only when absolute. A
# state folder that cannot be made costs one message on standard error: the game still runs
# with its log lines on standard output. Arguments: the binary (in its build folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
build=$(dirname "$(realpath "$1")")
enter_window_test ""
prefix=$WORK/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/bin/puchimeran
mkdir "$WORK/start" "$WORK/out" "$WORK/home"
touch "$WORK/installed"

# Pixels of the field in screenshot $1 that are neither the dark blue nor white: the blocks.
blocks_seen() {
  convert "$1" -crop 1920x500+0+200 +repage -fuzz 6% -fill black -opaque "rgb(0,0,64)" \
    -fill black -opaque white -fill white +opaque black -format "%[fx:int(mean*w*h+0.5)]" info:
}

# Runs the installed game from the empty starting folder with the environment given as
# arguments, presses [C] and checks blocks come down, then ends it with SIGTERM. Output goes
# to $WORK/out/stdout.txt and stderr.txt.
play_installed() {
  local pid window status=0 field
  (cd "$WORK/start" && exec env -u XDG_STATE_HOME HOME="$WORK/home" SDL_AUDIODRIVER=dummy "$@" \
    "$game") >"$WORK/out/stdout.txt" 2>"$WORK/out/stderr.txt" &
  pid=$!
  window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 "$WORK/out/stderr.txt"))"
  # The title screen first, as a player would see it (a sanitized build starts slowly).
  sleep 2
  press_key "$window" c
  local tries=20
  [ "${expect_blocks:-1}" = 1 ] || tries=2
  for _ in $(seq "$tries"); do
    sleep 0.5
    screenshot "$window" "$WORK/out/playing.png"
    field=$(blocks_seen "$WORK/out/playing.png")
    [ "$field" -ge 50 ] && break
  done
  kill -TERM "$pid"
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ "${expect_blocks:-1}" = 1 ] || return 0
  [ "$field" -ge 50 ] || fail "no blocks on the field: the installed data was not found"
}

# $1: the state folder the logs must be in, $2 names the case.
check_state_folder() {
  [ "$(readlink "$1/data")" = "$prefix/share/puchimeran/data" ] || fail "$2: data link is $(readlink "$1/data")"
  (cd "$1" && cp "$WORK/out/stdout.txt" stdout.txt && check_six_lines "$2" && rm stdout.txt)
  [ ! -s "$WORK/out/stderr.txt" ] || fail "$2: messages: $(head -c 300 "$WORK/out/stderr.txt")"
  [ -z "$(ls -A "$WORK/start")" ] || fail "$2: files in the starting folder: $(ls -A "$WORK/start")"
  [ -z "$(find "$prefix" -newer "$WORK/installed")" ] || fail "$2: written into the prefix"
  echo "ok: $2"
}

play_installed
check_state_folder "$WORK/home/.local/state/puchimeran" "state folder below HOME"
[ "$(stat -c %a "$WORK/home/.local")" = 700 ] || fail "new folders are not private"

rm -rf "$WORK/home/.local"
play_installed XDG_STATE_HOME="$WORK/xdg"
check_state_folder "$WORK/xdg/puchimeran" "state folder below XDG_STATE_HOME"
rm -rf "$WORK/xdg"

play_installed XDG_STATE_HOME=relative/state
check_state_folder "$WORK/home/.local/state/puchimeran" "a relative XDG_STATE_HOME is ignored"
[ ! -e "$WORK/start/relative" ] || fail "a relative XDG_STATE_HOME was used"

# A file where the state folder should go: one message, the log lines on standard output. The
# game plays on from the installed folder, where a player cannot create the logs; root could, so
# root stays in the starting folder as before (without data there).
touch "$WORK/blocked"
chmod a-w "$prefix/share/puchimeran"
if [ "$(id -u)" -eq 0 ]; then expect_blocks=0; fi
play_installed XDG_STATE_HOME="$WORK/blocked"
# One message about the folder (as root, without data, the two models also say they are missing).
[ "$(grep -c 'no state folder' "$WORK/out/stderr.txt")" -eq 1 ] || fail "messages: $(cat "$WORK/out/stderr.txt")"
[ "$(grep -vc 'no state folder\|not loaded: no such file' "$WORK/out/stderr.txt")" -eq 0 ] ||
  fail "messages: $(cat "$WORK/out/stderr.txt")"
grep -q "no state folder for the logs" "$WORK/out/stderr.txt" || fail "no message"
[ "$(crlf_lines "$WORK/out/stdout.txt")" -eq 6 ] || fail "standard output lacks the log lines"
[ -z "$(find "$prefix" -newer "$WORK/installed")" ] || fail "logs written into the prefix"
chmod u+w "$prefix/share/puchimeran"
echo "ok: unusable state folder"
echo "PASS"
