#!/usr/bin/env bash
# Two copies at once, each showing its window: in two working folders each keeps its own six
# log lines; in one folder both empty the same two logs, and neither may fail for it. Either
# way both end on SIGTERM with status 0 and six lines on their standard output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
start_xvfb
first=$(make_workdir "$data")
second=$(make_workdir "$data")
trap 'stop_xvfb; rm -rf "$first" "$second"' EXIT

# The two windows lie on top of each other: each is raised to be seen.
raised_title() { xdotool windowraise "$1" && shows_title "$1" "$2"; }

run_two() {  # $1, $2: the working folders of the two copies
  local pids=() folder pid window status
  for folder in "$1" "$2"; do
    (cd "$folder" && exec "$binary" >"stdout-$BASHPID.txt" 2>/dev/null) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    window=$(wait_window "$pid") || fail "copy $pid showed no window"
    wait_for "copy $pid: the title screen" raised_title "$window" "title-$pid.png"
  done
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || fail "copy $pid ended by itself"
    kill -TERM "$pid"
  done
  for pid in "${pids[@]}"; do
    status=0
    wait_exit "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "copy $pid: exit status $status"
  done
  for folder in "$1" "$2"; do
    for out in "$folder"/stdout-*.txt; do
      [ "$(crlf_lines "$out")" -eq 6 ] || fail "$out has $(crlf_lines "$out") lines"
    done
  done
}

run_two "$first" "$second"
for folder in "$first" "$second"; do
  (cd "$folder" && cp stdout-*.txt stdout.txt && check_six_lines "own folder")
done

rm -f "$first"/stdout-*.txt
run_two "$first" "$first"
# Both wrote into the same emptied files: whichever opened last holds its lines there.
[ "$(crlf_lines "$first/全ログ.txt")" -ge 1 ] || fail "shared folder: the all log is empty"
[ ! -s "$first/問題発生ログ.txt" ] || fail "shared folder: problem log is not empty"
echo "two copies: own folders with own logs, one shared folder, both status 0"
