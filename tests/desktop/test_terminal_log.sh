#!/usr/bin/env bash
# The log's copy on standard output when that is a terminal (a pseudo-terminal here, with the
# terminal's own LF to CR LF turned off, so the bytes are the game's): shown in the locale's
# encoding with a plain LF, UTF-8 on a UTF-8 locale, "?" for what ASCII lacks. The run is one
# without a display (four lines, exit status 255); the logs themselves stay Shift-JIS with CR LF,
# and a pipe gets their bytes (test_no_display.sh). Arguments: the binary.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
work=$(make_workdir "")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs the binary on a pseudo-terminal with locale $1; its output goes to terminal.txt, the log
# lines alone (elapsed time, tab) to lines.txt. Fails unless it ends by itself with status 255.
run_on_terminal() {
  local status=0
  LC_ALL=$1 timeout 60 python3 - "$binary" <<'PY' >terminal.txt || status=$?
import os, pty, sys, termios
pid, fd = pty.fork()
if pid == 0:
    attrs = termios.tcgetattr(1)
    attrs[1] &= ~termios.ONLCR
    termios.tcsetattr(1, termios.TCSANOW, attrs)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        os.environ.pop(name, None)
    os.execv(sys.argv[1], [sys.argv[1]])
out = b""
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:  # the game has ended and closed the terminal
        break
    if not chunk:
        break
    out += chunk
sys.stdout.buffer.write(out)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
PY
  [ "$status" -eq 255 ] || fail "$1: exit status $status, expected 255"
  grep -a $'^[0-9]*\t' terminal.txt >lines.txt || true
}

expected_messages=(
  "DxLib初期化中。"
  "  このアプリケーションはダブルクリックで最大化できます。"
  "  ウインドウの大きさを手動で変更できます。"
  "DxLib初期化中に問題が発生しました。"
)

# A UTF-8 locale: the four messages in UTF-8, each line ending in LF alone.
run_on_terminal C.UTF-8
[ "$(wc -l <lines.txt)" -eq 4 ] || fail "UTF-8: $(wc -l <lines.txt) log lines on the terminal"
! grep -q $'\r' terminal.txt || fail "UTF-8: a CR on the terminal: $(od -c terminal.txt | head -5)"
cut -f2 lines.txt >messages.txt
printf '%s\n' "${expected_messages[@]}" | cmp -s - messages.txt ||
  fail "UTF-8: the terminal shows $(od -c messages.txt | head -3)"
# The log files keep their own bytes.
[ "$(crlf_lines 全ログ.txt)" -eq 3 ] || fail "UTF-8: all log has $(crlf_lines 全ログ.txt) CR LF lines"
printf '%s\r\n' "${expected_messages[3]}" | iconv -f UTF-8 -t CP932 >problem.sjis
cut -f2 問題発生ログ.txt | cmp -s - problem.sjis || fail "UTF-8: the problem log is no longer Shift-JIS"
echo "ok: a UTF-8 terminal shows the log lines in UTF-8 with LF"

# The C locale (ASCII): the ASCII parts as they are, "?" for each Japanese character, no byte
# above 0x7F.
run_on_terminal C
[ "$(wc -l <lines.txt)" -eq 4 ] || fail "ASCII: $(wc -l <lines.txt) log lines on the terminal"
! LC_ALL=C grep -q $'[\x80-\xff]' lines.txt || fail "ASCII: bytes outside ASCII on the terminal"
[ "$(head -n 1 lines.txt | cut -f2)" = "DxLib?????" ] ||
  fail "ASCII: first line shows \"$(head -n 1 lines.txt | cut -f2)\""
echo "ok: an ASCII terminal shows ? for what it cannot show"
