#!/usr/bin/env bash
# The music file missing, or bytes that are no MP3: the game plays silently; [C] (which starts
# the music) is harmless, and SIGTERM gives the six log lines and 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
start_xvfb
trap 'stop_xvfb; rm -rf "${work:-}"' EXIT

for case in missing garbage; do
  work=$(make_workdir "$data")
  music="$work/data/Glass_harbor_lights_by_NIMBLO☆ROOK.mp3"
  case $case in
    missing) rm -f "$music" ;;
    # An ID3 header that promises a tag, then noise.
    garbage) { printf 'ID3\x03\x00\x00\x00\x00\x10\x00'; head -c 20000 /dev/zero | tr '\0' '\377'; } >"$music" ;;
  esac
  (
    cd "$work"
    # A sound device that works (and plays nowhere), so the music file is really opened.
    export SDL_AUDIODRIVER=dummy
    status=0
    run_then_term "$binary" press-c || status=$?
    [ "$status" -eq 0 ] || fail "$case: exit status $status"
    check_six_lines "$case music"
  )
  rm -rf "$work"
done
echo "bad music (missing, garbage): runs silently, six lines, status 0"
