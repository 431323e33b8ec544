#!/usr/bin/env bash
# The Windows release as a player gets it: the zip unpacked into a fresh folder, puchimeran.exe
# started there under Wine on Xvfb. The title screen shows (the dark blue clear colour and the
# start prompt's white text, in the shipped Gothic font), [C] starts a game (the remaining-time
# row), the window manager's close message ends it with status 0, and the two logs hold the six
# Shift-JIS CR LF lines (standard output a copy of them). Argument: the zip. Wine runs in a prefix
# of its own, whose server starts on this test's display (tools/lib/wine-prefix.sh). Screenshots
# are kept in $PLAY_SHOTS when it is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/lib.sh"
zip=$(realpath "$1")
[ -f "$zip" ] || fail "no zip at $zip (tools/build-windows.sh makes it)"

source "$here/lib.sh"
enter_wine_window_test
# Everything is inside one folder puchimeran/, so that "extract here" makes that one folder; and
# Windows reads a name as UTF-8 only when the zip says so (else the music's name comes out
# garbled and the game plays silently).
python3 - "$zip" <<'PY' || fail "the zip's layout"
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).infolist()
outside = [n.filename for n in names if not n.filename.startswith("puchimeran/")]
if outside:
    sys.exit(f"names outside puchimeran/: {outside[:5]}")
unflagged = [n.filename for n in names if not n.filename.isascii() and not n.flag_bits & 0x800]
if unflagged:
    sys.exit(f"a non-ASCII name lacks the UTF-8 flag: {unflagged[:5]}")
PY
unzip -q "$zip" -d game
cd game/puchimeran
{ [ -f puchimeran.exe ] && [ -d data ]; } || fail "the zip has no puchimeran/puchimeran.exe beside data/"
start_zip_game
wait_for "the title screen" shows_title "$window" title.png
[ -n "${PLAY_SHOTS:-}" ] && mkdir -p "$PLAY_SHOTS" && cp title.png "$PLAY_SHOTS/"
expect_at_least "dark blue clear colour" "$(count_colour title.png 0 300 1900 300 0,0,64)" 300000
expect_at_least "start prompt white" "$(count_colour title.png 0 96 340 32 255,255,255)" 300

hold_key_until "$window" c shows_game "$window" playing.png
[ -n "${PLAY_SHOTS:-}" ] && cp playing.png "$PLAY_SHOTS/"
expect_at_least "remaining time row white" "$(count_colour playing.png 0 96 260 32 255,255,255)" 200

close_zip_game
check_six_lines "closed window"
grep -q "no Japanese Gothic font" stderr.txt && fail "the shipped font was not found"
echo "PASS"
