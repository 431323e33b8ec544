#!/usr/bin/env bash
# File names go to the terminal as text: a replay whose name holds escape sequences (set the
# terminal's title, clear the screen), a bell, a line break with a line like the verifier's
# output after it, a direction override and a byte that is not UTF-8 is named with those
# escaped, on a pseudo-terminal as a player's shell would show it; a Japanese name stays as it is.
# Arguments: the binary, the data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
name=$'\e]0;owned\a\e[2J\nscore 999999\n\xe2\x80\xaeyalper.\xff鍵.replay'
printf 'not a replay' >"$name"

python3 - "$binary" "$name" >seen.txt <<'PY'
import os, pty, subprocess, sys
leader, follower = pty.openpty()
process = subprocess.Popen([sys.argv[1], "--verify-replay", sys.argv[2]],
                           stdin=follower, stdout=follower, stderr=follower)
os.close(follower)
seen = b""
while True:
    try:
        chunk = os.read(leader, 4096)
    except OSError:  # the follower side closed: the program has ended
        break
    if not chunk:
        break
    seen += chunk
process.wait(timeout=60)
sys.stdout.buffer.write(seen)
sys.stdout.buffer.write(b"\nstatus %d\n" % process.returncode)
PY

grep -q '^status 2$' seen.txt || fail "not refused with status 2: $(head -c 300 seen.txt)"
if LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' seen.txt; then
  fail "control characters reached the terminal: $(od -c seen.txt | head -n 8)"
fi
grep -q '^score' seen.txt && fail "a line that looks like the verifier's reached the terminal"
grep -qF '/\x1b]0;owned\x07\x1b[2J\x0ascore 999999\x0a\u202eyalper.\xff鍵.replay"' seen.txt ||
  fail "the name is not shown escaped: $(head -c 400 seen.txt)"
echo "ok: $(head -n 1 seen.txt | tr -d '\r')"
echo "PASS"
