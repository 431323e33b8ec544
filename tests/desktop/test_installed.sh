#!/usr/bin/env bash
# The installed game (cmake --install into a fresh prefix) started from a folder without its
# data (nothing there, or a data/ of something else, as a home folder may have): it works in the
# player's state folder, which holds a `data` link to the installed data, finds its models there
# (blocks come down after [C]) and writes its logs there; nothing is written into the starting
# folder or the install prefix. XDG_STATE_HOME counts only when absolute. A state folder that
# cannot be had (none can be made, no HOME, root given another user's HOME) costs one message
# on standard error: the game still plays from the installed data, with its log lines on
# standard output only. Installed with umask 002, the data is used all the same. Arguments: the
# binary (in its build folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
enter_installed_game_test "$1"
game=$prefix/bin/puchimeran
mkdir "$WORK/start" "$WORK/out" "$WORK/home"
touch "$WORK/installed"

# Pixels of the field in screenshot $1 that are neither the dark blue nor white: the blocks.
# Runs the installed game from the empty starting folder with the environment given as
# arguments, presses [C] and checks blocks come down, then ends it with SIGTERM. Output goes
# to $WORK/out/stdout.txt and stderr.txt.
play_installed() {
  local pid window status=0
  # $home: the HOME to give ($WORK/home unless set; "none": unset).
  local unset=(-u XDG_STATE_HOME) homeset=(HOME="${home:-$WORK/home}")
  if [ "${home:-}" = none ]; then unset+=(-u HOME) homeset=(); fi
  (cd "$WORK/start" && exec env "${unset[@]}" "${homeset[@]}" SDL_AUDIODRIVER=dummy "$@" \
    "$game") >"$WORK/out/stdout.txt" 2>"$WORK/out/stderr.txt" &
  pid=$!
  window=$(wait_window "$pid") || fail "no window appeared ($(head -c 300 "$WORK/out/stderr.txt"))"
  # The title screen first, as a player would see it; then a game with the installed blocks.
  wait_for "the title screen" shows_title "$window" "$WORK/out/title.png"
  hold_key_until "$window" c shows_game "$window" "$WORK/out/playing.png"
  wait_for "blocks on the field (the installed data found)" shows_blocks "$window" "$WORK/out/playing.png"
  kill -TERM "$pid"
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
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

# A data/ of something else where the game is started (a home folder started from the desktop):
# not the game's folder, so the state folder as above, and nothing added beside that data/.
mkdir "$WORK/start/data"
echo "not the game's" >"$WORK/start/data/notes.txt"
play_installed
{ [ "$(ls -A "$WORK/start")" = data ] && [ "$(ls -A "$WORK/start/data")" = notes.txt ]; } ||
  fail "another data/: the starting folder was used: $(ls -A "$WORK/start")"
rm -r "$WORK/start/data"
check_state_folder "$WORK/home/.local/state/puchimeran" "a data/ that is not the game's is passed by"

# Installed with umask 002 (systems that give each user a group of their own): every folder is
# writable by its group, the owner's private group, and the installed data is still used.
if [ "$(id -gn)" = "$(id -un)" ]; then
  (umask 002 && cmake --install "$(dirname "$(realpath "$1")")" --prefix "$WORK/prefix002" >/dev/null)
  [ "$(stat -c %a "$WORK/prefix002/share")" = 775 ] || fail "umask 002 was not used"
  touch "$WORK/installed"
  saved=$prefix prefix=$WORK/prefix002 game=$WORK/prefix002/bin/puchimeran
  play_installed
  check_state_folder "$WORK/home/.local/state/puchimeran" "installed with umask 002"
  prefix=$saved game=$prefix/bin/puchimeran
fi

# No state folder to be had: one message naming why, the game plays from the installed data
# (blocks come down), its log lines on standard output only, nothing written anywhere, as
# root too, who could write into the installed folder. $1 names the case, $2 is part of the
# reason.
check_no_state_folder() {
  [ "$(grep -c 'no state folder' "$WORK/out/stderr.txt")" -eq 1 ] || fail "$1: messages: $(cat "$WORK/out/stderr.txt")"
  [ "$(wc -l <"$WORK/out/stderr.txt")" -eq 1 ] || fail "$1: messages: $(cat "$WORK/out/stderr.txt")"
  grep -q "no state folder for the logs (.*$2" "$WORK/out/stderr.txt" ||
    fail "$1: message: $(cat "$WORK/out/stderr.txt")"
  [ "$(crlf_lines "$WORK/out/stdout.txt")" -eq 6 ] || fail "$1: standard output lacks the log lines"
  [ -z "$(ls -A "$WORK/start")" ] || fail "$1: files in the starting folder: $(ls -A "$WORK/start")"
  [ -z "$(find "$prefix" -newer "$WORK/installed")" ] || fail "$1: written into the prefix"
  echo "ok: $1"
}

# A file where the state folder should go.
touch "$WORK/blocked"
play_installed XDG_STATE_HOME="$WORK/blocked"
check_no_state_folder "unusable state folder" "blocked"

# No HOME and no XDG_STATE_HOME (root started by a service, say).
home=none play_installed
check_no_state_folder "no HOME" "neither XDG_STATE_HOME nor HOME"

# Root given another user's HOME (sudo -E): no folder of root's in that home.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$WORK/alice"
  chown nobody "$WORK/alice"
  home=$WORK/alice play_installed
  check_no_state_folder "root with another user's HOME" "belongs to another user"
  [ -z "$(ls -A "$WORK/alice")" ] || fail "folders made in another user's home: $(ls -A "$WORK/alice")"
fi
echo "PASS"
