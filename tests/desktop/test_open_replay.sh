#!/usr/bin/env bash
# A replay double-clicked in a file manager, as the desktop does it: the installed game (cmake
# --install into a fresh prefix, the prefix the only data folder), the file opened through GIO
# (`gio open`: its type, then the desktop entry that opens that type, Exec=puchimeran %f). The
# window shows the replay's game with no key pressed, and closes as always; in a folder that also
# holds a data/ (a replay pack), still with the game's own data and logs. A replay cut short,
# double-clicked: one line on standard error naming it and why, and the title as always.
# Arguments: the binary (in its build folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
enter_installed_game_test "$1"
mkdir "$WORK/files" "$WORK/home"
cp "$here/../data/replays/window.replay" "$WORK/files/game.replay"
head -c 2000 "$here/../data/replays/window.replay" >"$WORK/files/cut.replay"

# Opens file $1 of $WORK/files as a file manager does; the game's output goes to $WORK/$1.err.
window=
open_file() {
  (cd "$WORK/files" && exec env PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share" \
    XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config" HOME="$WORK/home" \
    SDL_AUDIODRIVER=dummy gio open "$1") >"$WORK/$1.out" 2>"$WORK/$1.err"
}
find_window() {
  window=$(xdotool search --onlyvisible --class '^puchimeran$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
gone() { ! xdotool search --onlyvisible --class '^puchimeran$' >/dev/null 2>&1; }
close_window() {
  "${X11_CLOSE:?the window tests need X11_CLOSE}" "$window"
  wait_for "the window to close" gone
}

open_file game.replay
wait_for "the game's window for the double-clicked replay" find_window
wait_for "the replay's game, no key pressed" shows_game "$window" "$WORK/replay.png"
close_window
[ ! -s "$WORK/game.replay.err" ] || fail "messages: $(head -c 300 "$WORK/game.replay.err")"
echo "ok: a double-clicked replay shows in the game's window"

# A replay pack: the replay beside a data/ of the sender's (models that draw nothing, music that
# is not music), double-clicked where it lies. The game plays from its own data all the same (the
# installed blocks come down) and writes its logs into the player's state folder: nothing is
# added to the pack, nor changed in it.
mkdir -p "$WORK/files/data/model"
printf 'Metasequoia Document\r\nFormat Text Ver 1.0\r\nEof\r\n' >"$WORK/files/data/model/block.mqo"
cp "$WORK/files/data/model/block.mqo" "$WORK/files/data/model/player.mqo"
printf 'not music\n' >"$WORK/files/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
pack_before=$(cd "$WORK/files" && find . -type f -exec md5sum {} + | sort)
state=$WORK/home/.local/state/puchimeran
rm -f "$state/全ログ.txt"
open_file game.replay
wait_for "the game's window for the replay in a pack" find_window
wait_for "the replay's game with the game's own blocks" shows_blocks "$window" "$WORK/pack.png"
close_window
[ "$(cd "$WORK/files" && find . -type f -exec md5sum {} + | sort)" = "$pack_before" ] ||
  fail "the replay pack: files added or changed: $(cd "$WORK/files" && find . -type f | sort | tr '\n' ' ')"
[ "$(crlf_lines "$state/全ログ.txt")" -eq 6 ] || fail "the replay pack: no logs in the state folder"
[ ! -s "$WORK/game.replay.err" ] || fail "the replay pack: messages: $(head -c 300 "$WORK/game.replay.err")"
rm -r "$WORK/files/data"
echo "ok: a replay double-clicked in a replay pack plays on the game's own data"

open_file cut.replay
wait_for "the game's window for the replay cut short" find_window
wait_for "the title screen" shows_title "$window" "$WORK/title.png"
close_window
err=$(cat "$WORK/cut.replay.err")
{ [ "$(wc -l <"$WORK/cut.replay.err")" -eq 1 ] && [[ $err == *cut.replay*"cut short"* ]]; } ||
  fail "the replay cut short: messages: $err"
echo "ok: a double-clicked replay cut short: one line ($err), then the title"
echo "PASS"
