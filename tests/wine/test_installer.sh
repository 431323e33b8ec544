#!/usr/bin/env bash
# The Windows installer as a player runs it, under Wine on Xvfb, in a Wine prefix of its own:
#   - `setup.exe /S` installs silently, without administrator rights, into the per-user programs
#     folder: the zip's files and the icon, the uninstaller, the Start-menu entry, and under
#     HKEY_CURRENT_USER the .replay type (opened by the game, with its icon) and the entry in the
#     player's installed apps, which names the version;
#   - the installed game started in its folder: title, [C], a game, closed by the window manager;
#   - `puchimeran.exe game.replay` from another folder, a replay pack (the replay beside a data/
#     of the sender's, models that draw nothing), shows the replay (a game on the screen with no
#     key pressed) on the game's own models, and works in its own folder (the logs there, nothing
#     added to or changed in the pack);
#   - a replay double-clicked (the registered command, run from the replay's folder without a
#     console) shows too;
#   - a file that is not a replay, double-clicked (no console): a message box names it, and
#     after OK the title as always;
#   - `uninstall.exe /S` removes every file, folder, shortcut and registry key the installer made,
#     and leaves the game's logs and the player's replays;
#   - `setup.exe /S /D=FOLDER` into a folder of the player's (a README.txt, licenses/, data/ of
#     their own) while another program opens .replay files: the game goes into FOLDER\puchimeran,
#     the player's files stay as they were, the other program keeps .replay (the game is added to
#     its OpenWithProgids); installed again there, it stays in its folder; uninstalled, the
#     player's files and the other program's type are as before, with nothing of the game's.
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

# --- A replay named on the command line, from another folder: a replay pack --------------------
mkdir -p "$WORK/replays/data/model"
cp "$replay_source" "$WORK/replays/game.replay"
printf 'Metasequoia Document\r\nFormat Text Ver 1.0\r\nEof\r\n' >"$WORK/replays/data/model/block.mqo"
cp "$WORK/replays/data/model/block.mqo" "$WORK/replays/data/model/player.mqo"
printf 'not music\n' >"$WORK/replays/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
# Every file below folder $1 with its checksum.
sums() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
pack=$(sums "$WORK/replays")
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
wait_for "the replay's game with the game's own blocks" shows_blocks "$window" "$WORK/replay.png"
"$close_tool" "$window"
status=0
wait_exit "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the replay: exit status $status ($(head -c 300 "$WORK/replay-err.txt"))"
# (Wine's sound may say things of its own there, and Xvfb has no sound device: the game's
# other messages start with its name.)
! grep -a 'puchimeran:' "$WORK/replay-err.txt" | grep -v 'no sound device' || fail "the replay: the game said the above"
[ "$(sums "$WORK/replays")" = "$pack" ] || fail "files added to or changed in the pack: $(ls -AR "$WORK/replays")"
[ -f "$installed/全ログ.txt" ] || fail "the game did not work in its own folder"
echo "ok: puchimeran.exe game.replay from a replay pack"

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
wait_for "the double-clicked replay's game with the game's own blocks" shows_blocks "$window" "$WORK/double-click.png"
"$close_tool" "$window"
wait_for "the game to end" gone
[ "$(sums "$WORK/replays")" = "$pack" ] || fail "double-clicked: files added to or changed in the pack"
echo "ok: a double-clicked replay in a replay pack shows, on the game's own models"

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

# --- Into a folder of the player's, over another program's .replay ------------------------------
games=$WORK/games
mkdir -p "$games/licenses" "$games/data/model"
echo "the player's notes" >"$games/README.txt"
echo "the player's licence" >"$games/licenses/copyright.txt"
echo "the player's model" >"$games/data/model/block.mqo"
theirs=$(sums "$games")
games_win=$(winepath -w "$games" 2>/dev/null | tr -d '\r')
other_command='"C:\other\other.exe" "%1"'
wine reg add 'HKCU\Software\Classes\.replay' /ve /d other.replay /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Classes\other.replay\shell\open\command' /ve /d "$other_command" /f >/dev/null 2>&1
# The other program's type as it should stay: .replay its, and its command.
other_type_kept() {
  [ "$(default_value 'HKCU\Software\Classes\.replay')" = other.replay ] || fail "$1: .replay is $(default_value 'HKCU\Software\Classes\.replay')"
  [ "$(default_value 'HKCU\Software\Classes\other.replay\shell\open\command')" = "$other_command" ] ||
    fail "$1: the other program's command is gone"
}
ours_listed() { wine reg query 'HKCU\Software\Classes\.replay\OpenWithProgids' /v puchimeran.replay >/dev/null 2>&1; }
install_into() {
  wine "$setup" /S "/D=$1" >install.txt 2>&1 || fail "setup.exe /S /D=$1: exit status $? ($(head -c 300 install.txt))"
}
install_into "$games_win"
wait_for "the uninstaller in the puchimeran folder below the player's" test -f "$games/puchimeran/uninstall.exe"
[ "$(sums "$games" | grep -v ' ./puchimeran/')" = "$theirs" ] || fail "the player's files were changed: $(sums "$games" | grep -v ' ./puchimeran/')"
[ "$(cd "$games/puchimeran" && find . -type f | sort)" = "$expected" ] || fail "a folder of the player's: the game's files differ"
other_type_kept "installed"
ours_listed || fail "the game is not among the programs that open .replay files"
[ "$(value "$uninstall" InstallLocation)" = "$games_win\puchimeran" ] || fail "installed apps: $(value "$uninstall" InstallLocation)"
echo "ok: into a folder of the player's: into its puchimeran folder, the player's files and the other program's .replay kept"

# Installed again into its own folder: it stays there (no puchimeran folder inside it).
install_into "$games_win\puchimeran"
wait_for "the second installation" test -f "$games/puchimeran/uninstall.exe"
[ ! -e "$games/puchimeran/puchimeran" ] || fail "installed again into its own folder: a folder below it"
[ "$(cd "$games/puchimeran" && find . -type f | sort)" = "$expected" ] || fail "installed again: the game's files differ"
echo "ok: installed again over itself"

wine "$games/puchimeran/uninstall.exe" /S >uninstall.txt 2>&1 || fail "uninstall.exe /S: exit status $?"
wait_for "the uninstaller to finish" test ! -e "$games/puchimeran"
[ "$(sums "$games")" = "$theirs" ] || fail "uninstalled: the player's files differ: $(sums "$games")"
other_type_kept "uninstalled"
! ours_listed || fail "uninstalled: the game is still listed for .replay files"
wine reg query 'HKCU\Software\Classes\puchimeran.replay' >/dev/null 2>&1 && fail "uninstalled: the game's type is still there"
echo "ok: uninstalled: the player's files and the other program's .replay as before"
echo "PASS"
