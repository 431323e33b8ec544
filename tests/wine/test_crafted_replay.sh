#!/usr/bin/env bash
# A replay a stranger crafted (a game under way whose armed block at the ship hands over an
# armament that does not exist), on the Windows program from the zip under Wine on Xvfb:
#   - `--verify-replay` refuses it with exit status 2 and one line saying why;
#   - opened from a console, the window says why on standard error once, shows the title, and
#     the player's game runs on [C]; the close box ends it with status 0 (never 3, an abort);
#   - opened without a console (as a double-click starts it), a message box captioned with the
#     game's name says why, and after OK the title comes.
# Arguments: the zip, and the native craft_replay that writes the crafted files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
craft=$(realpath "$2")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"
[ -x "$craft" ] || fail "no craft_replay at $craft"

source "$here/lib.sh"
enter_wine_window_test
unzip -q "$zip" -d game
cd game/puchimeran
"$craft" crafted >/dev/null || fail "craft_replay did not write the replays"
reason="armed block records hold values no game reaches"

status=0
wine puchimeran.exe --verify-replay "crafted\\armed-kind-minus-one.replay" >out.txt 2>err.txt ||
  status=$?
[ "$status" -eq 2 ] || fail "--verify-replay: exit status $status, not 2 ($(head -c 300 err.txt))"
grep -q "$reason" err.txt || fail "--verify-replay: not said why: $(head -c 300 err.txt)"
echo "ok: --verify-replay: status 2: $(grep "$reason" err.txt | tr -d '\r')"

# From a console: the reason on standard error, then the title and a game of the player's.
close_tool=${X11_CLOSE:-}
if [ -z "$close_tool" ]; then
  close_tool=$WORK/x11_close
  c++ -O1 -o "$close_tool" "$here/../desktop/x11_close.cpp" -lX11
fi
game_windows() { xdotool search --onlyvisible --class puchimeran.exe 2>/dev/null || true; }
window=
find_window() { window=$(game_windows | head -n 1); [ -n "$window" ]; }
wine puchimeran.exe "crafted\\armed-kind-minus-one.replay" >stdout.txt 2>stderr.txt &
pid=$!
wait_for "the window" find_window
wait_for "the title screen" shows_title "$window" "$WORK/title.png"
hold_key_until "$window" c shows_game "$window" "$WORK/game.png"
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself ($(head -c 300 stderr.txt))"
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after the close box ($(head -c 300 stderr.txt))"
if [ "$(grep -c "the replay is not shown" stderr.txt)" -ne 1 ] || ! grep -q "$reason" stderr.txt; then
  fail "not said once why the replay is not shown: $(head -c 300 stderr.txt)"
fi
echo "ok: from a console: $(grep "the replay is not shown" stderr.txt | tr -d '\r'), the title, a game, status 0"

# Without a console, as a double-click starts it: a message box, then the title.
folder_win=$(winepath -w "$PWD" 2>/dev/null | tr -d '\r')
printf 'start "" /D "%s" "%s\\puchimeran.exe" "%s\\crafted\\armed-kind-minus-one.replay"\r\n' \
  "$folder_win" "$folder_win" "$folder_win" >"$WORK/double-click.bat"
wine cmd /c "$(winepath -w "$WORK/double-click.bat" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1
box=
find_box() { box=$(xdotool search --onlyvisible --name '^ぷちめらん！$' 2>/dev/null | head -n 1); [ -n "$box" ]; }
wait_for "a message box for the crafted replay" find_box
screenshot "$box" "$WORK/message-box.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
wait_for "the title after the message" find_window
wait_for "the title screen after the message" shows_title "$window" "$WORK/title-after-message.png"
"$close_tool" "$window"
gone() { [ -z "$(game_windows)" ]; }
wait_for "the game to end" gone
echo "ok: without a console: a message box, then the title"
echo "PASS"
