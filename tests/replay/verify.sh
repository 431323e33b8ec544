#!/usr/bin/env bash
# Verifies every committed replay (tests/data/replays/) with one build of the game. Arguments:
# the build's name, then the command that runs its verifier (the player binary, or Wine, Node.js
# or qemu with the program). Each replay must verify (exit status 0: every digest recorded with it
# matches) and print the lines of its .expected file (score, final digest, day of today's game,
# pace), and say the same in its --json report. A failure names the build, the replay and, in the
# verifier's words, the first frame that differs.
set -uo pipefail
name=$1
shift
replays=$(cd "$(dirname "$0")/../data/replays" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1  # the game's two log files land here

status=0
for replay in "$replays"/*.replay; do
  file=$(basename "$replay")
  start=$(date +%s%N)
  "$@" --verify-replay "$replay" >out.txt 2>err.txt
  code=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  if [ "$code" -ne 0 ]; then
    echo "FAIL: $name: $file: exit status $code: $(tr -d '\r' <err.txt)" >&2
    status=1
  elif ! tr -d '\r' <out.txt | diff -u "${replay%.replay}.expected" - >diff.txt; then
    echo "FAIL: $name: $file verifies but prints another score or digest:" >&2
    cat diff.txt >&2
    status=1
  elif ! "$@" --verify-replay --json "$replay" >json.txt 2>err.txt ||
    ! python3 - "${replay%.replay}.expected" json.txt >diff.txt 2>&1 <<'EOF'
import json, sys
expected = dict(line.split(" ", 1) for line in open(sys.argv[1]).read().splitlines())
got = json.loads(open(sys.argv[2], encoding="utf-8").read())
paced = "yes" if got["paced"] else "no: " + got["paceReason"]
said = {"score": str(got["score"]), "digest": got["digest"], "daily": got["daily"] or "none",
        "paced": paced}
for key, value in expected.items():
    if said[key] != value:
        sys.exit(f"--json says {key} {said[key]!r}, and the lines {value!r}")
if got["status"] != 0 or not got["meaning"].startswith("verified"):
    sys.exit(f"--json says status {got['status']}: {got['meaning']}")
EOF
  then
    echo "FAIL: $name: $file: the --json report differs: $(cat diff.txt err.txt)" >&2
    status=1
  else
    echo "ok: $name: $file verified in $ms ms: $(tr -d '\r' <out.txt | tr '\n' ' ')"
  fi
done
exit $status
