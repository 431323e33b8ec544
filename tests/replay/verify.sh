#!/usr/bin/env bash
# Verifies every committed replay (tests/data/replays/) with one build of the game. Arguments:
# the build's name, then the command that runs its verifier (the player binary, or Wine, Node.js
# or qemu with the program). Each replay must verify (exit status 0: every digest recorded with it
# matches) and print the score and final digest of its .expected file. A failure names the
# build, the replay and, in the verifier's words, the first frame that differs.
set -uo pipefail
name=$1
shift
replays=$(cd "$(dirname "$0")/../data/replays" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit  # the game's two log files land here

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
  else
    echo "ok: $name: $file verified in $ms ms: $(tr -d '\r' <out.txt | tr '\n' ' ')"
  fi
done
exit $status
