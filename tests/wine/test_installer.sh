#!/usr/bin/env bash
# The Windows installer as a player runs it, under Wine on Xvfb, in a Wine prefix of its own:
#   - `setup.exe /S` installs silently, without administrator rights, into the per-user programs
#     folder: the zip's files and the icon, the uninstaller, the Start-menu entry, and under
#     HKEY_CURRENT_USER the .replay type (opened by the game, with its icon) and the entry in the
#     player's installed apps, which names the version;
#   - the installed game started in its folder: title, [C], a game, closed by the window manager;
#   - `puchimeran.exe game.replay` from another folder shows the replay (a game on the screen
#     with no key pressed), and works in its own folder (the logs there, none beside the replay);
#   - a replay double-clicked (the registered command, run from the replay's folder without a
#     console) shows too;
#   - a file that is not a replay, double-clicked (no console): a message box names it, and
#     after OK the title as always;
#   - `uninstall.exe /S` removes every file, folder, shortcut and registry key the installer made,
#     and leaves the game's logs and the player's replays.
# Arguments: the installer and the zip (whose files it must install).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
setup=$(realpath "$1")
zip=$(realpath "$2")
[ -f "$setup" ] || fail "no installer at $setup (tools/build-windows.sh makes it)"
replay_source=$here/../data/replays/window.replay

source "$here/lib.sh"
enter_wine_window_test

# Windows paths of the prefix's user folders, and where they are in the prefix.
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
app_data=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
installed_win="$local_app_data\\Programs\\puchimeran"
installed=$(unix_path "$installed_win")
shortcut="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/ぷちめらん！.lnk"
{ [ -n "$local_app_data" ] && [ -n "$installed" ]; } || fail "no LOCALAPPDATA in the Wine prefix"

keys=('HKCU\Software\Classes\.replay' 'HKCU\Software\Classes\puchimeran.replay'
      'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\puchimeran')
value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
default_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'; }

# --- Silent install ---------------------------------------------------------------------------
wine "$setup" /S >install.txt 2>&1 || fail "setup.exe /S: exit status $? ($(head -c 300 install.txt))"
wait_for "the installed uninstaller" test -f "$installed/uninstall.exe"
unzip -q "$zip" -d unpacked
expected=$( (cd unpacked/puchimeran && find . -type f; echo ./puchimeran.ico; echo ./uninstall.exe) | sort)
actual=$(cd "$installed" && find . -type f | sort)
[ "$expected" = "$actual" ] || fail "installed files differ from the zip's: $(diff <(echo "$expected") <(echo "$actual") | head -20)"
cmp -s unpacked/puchimeran/puchimeran.exe "$installed/puchimeran.exe" || fail "the installed program is not the zip's"
[ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
for key in "${keys[@]}"; do
  wine reg query "$key" >/dev/null 2>&1 || fail "no registry key $key"
done
[ "$(default_value 'HKCU\Software\Classes\.replay')" = puchimeran.replay ] || fail ".replay is not the game's type"
command=$(default_value 'HKCU\Software\Classes\puchimeran.replay\shell\open\command')
[ "$command" = "\"$installed_win\\puchimeran.exe\" \"%1\"" ] || fail "the replay type opens with: $command"
icon=$(default_value 'HKCU\Software\Classes\puchimeran.replay\DefaultIcon')
[ "$icon" = "\"$installed_win\\puchimeran.ico\"" ] || fail "the replay type's icon: $icon"
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\puchimeran'
version=$(basename "$setup" | sed -n 's/^puchimeran-\(.*\)-windows-x64-setup\.exe$/\1/p')
[ "$(value "$uninstall" DisplayVersion)" = "$version" ] || fail "installed apps: version $(value "$uninstall" DisplayVersion), not $version"
[ "$(value "$uninstall" QuietUninstallString)" = "\"$installed_win\\uninstall.exe\" /S" ] ||
  fail "installed apps: quiet uninstall $(value "$uninstall" QuietUninstallString)"
echo "ok: silent install ($(du -sk "$installed" | cut -f1) KiB, $(echo "$actual" | wc -l) files, shortcut, ${#keys[@]} registry keys)"

# --- The installed game in its folder ----------------------------------------------------------
cd "$installed"
start_zip_game
wait_for "the title screen" shows_title "$window" "$WORK/title.png"
hold_key_until "$window" c shows_game "$window" "$WORK/playing.png"
close_zip_game
check_six_lines "installed game"
rm -f stdout.txt stderr.txt
echo "ok: started from the installed folder"

# --- A replay named on the command line, from another folder -----------------------------------
mkdir "$WORK/replays"
cp "$replay_source" "$WORK/replays/game.replay"
cd "$WORK/replays"
wine "$installed/puchimeran.exe" game.replay >"$WORK/replay-out.txt" 2>"$WORK/replay-err.txt" &
pid=$!
window=
# The game's window: the program's window that is larger than a helper window.
find_window() {
  local id WIDTH=0 HEIGHT=0
  window=
  for id in $(xdotool search --onlyvisible --class puchimeran.exe 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    if [ "$WIDTH" -ge 200 ] && [ "$HEIGHT" -ge 200 ]; then
      window=$id
      return 0
    fi
  done
  return 1
}
wait_for "the replay's window" find_window
# The replay plays its game: the remaining time shows with no key pressed.
wait_for "the replay's game" shows_game "$window" "$WORK/replay.png"
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the replay: exit status $status ($(head -c 300 "$WORK/replay-err.txt"))"
# (Wine's sound may say things of its own there, and Xvfb has no sound device: the game's
# other messages start with its name.)
! grep -a 'puchimeran:' "$WORK/replay-err.txt" | grep -v 'no sound device' || fail "the replay: the game said the above"
[ "$(ls -A "$WORK/replays")" = game.replay ] || fail "files beside the replay: $(ls -A "$WORK/replays")"
[ -f "$installed/全ログ.txt" ] || fail "the game did not work in its own folder"
echo "ok: puchimeran.exe game.replay from another folder"

# --- Double-clicked: the registered command, from the file's folder, with no console -----------
# Explorer runs the command the type names, in the file's folder, and gives the program no
# console. Wine 8's ShellExecute reads only the machine's file types, not the player's
# (HKEY_CURRENT_USER), so the test runs the registered command itself, through cmd's start,
# which gives a window program no console either.
files_win=$(winepath -w "$WORK/replays" 2>/dev/null | tr -d '\r')
double_click() {
  local line=${command//%1/$files_win\\$1}
  # In a batch file, so that the quotes reach cmd as they are.
  printf 'start "" /D "%s" %s\r\n' "$files_win" "$line" >"$WORK/double-click.bat"
  wine cmd /c "$(winepath -w "$WORK/double-click.bat" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1
}
game_windows() { xdotool search --onlyvisible --class puchimeran.exe 2>/dev/null || true; }
gone() { [ -z "$(game_windows)" ]; }
double_click game.replay
wait_for "the double-clicked replay's window" find_window
wait_for "the double-clicked replay's game" shows_game "$window" "$WORK/double-click.png"
"$close_tool" "$window"
wait_for "the game to end" gone
echo "ok: a double-clicked replay shows"

printf 'not a replay\n' >"$WORK/replays/notes.replay"
double_click notes.replay
# The message box, captioned with the game's name, comes before the game's window.
box=
find_box() { box=$(xdotool search --onlyvisible --name '^ぷちめらん！$' 2>/dev/null | head -n 1); [ -n "$box" ]; }
wait_for "a message box for the file that is not a replay" find_box
screenshot "$box" "$WORK/message-box.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
wait_for "the title after the message" find_window
wait_for "the title screen after the message" shows_title "$window" "$WORK/title-after-message.png"
"$close_tool" "$window"
wait_for "the game to end" gone
echo "ok: a double-clicked file that is not a replay: a message box, then the title"

# --- Silent uninstall ---------------------------------------------------------------------------
# The uninstaller runs on from a copy of itself, so the command returns before it is done.
wine "$installed/uninstall.exe" /S >uninstall.txt 2>&1 || fail "uninstall.exe /S: exit status $?"
gone_uninstaller() { [ ! -e "$installed/uninstall.exe" ] && [ ! -e "$shortcut" ]; }
wait_for "the uninstaller to finish" gone_uninstaller
left=$(cd "$installed" && find . -mindepth 1 | sort)
[ "$left" = "$(printf './全ログ.txt\n./問題発生ログ.txt')" ] || fail "left after uninstalling: $left"
for key in "${keys[@]}"; do
  wine reg query "$key" >/dev/null 2>&1 && fail "registry key $key is still there"
done
cmp -s "$replay_source" "$WORK/replays/game.replay" || fail "the player's replay was changed"
[ -f "$WORK/replays/notes.replay" ] || fail "the player's file was removed"
echo "ok: silent uninstall: nothing of the installer's left, the logs and the replays kept"
echo "PASS"
