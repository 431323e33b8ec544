#!/usr/bin/env bash
# A block model that cannot be read (cut short, or bytes that are no model at all): the program
# runs as with no block model, [C] is harmless, and SIGTERM gives the six log lines and 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$1
data=$2
start_xvfb
trap 'stop_xvfb; rm -rf "${work:-}"' EXIT

# Bytes that are no model: a fixed pseudo-random kilobyte after a valid header, so the parser
# gets past the first check.
garbage() {
  printf 'Metasequoia Document\r\nFormat Text Ver 1.0\r\n'
  awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 255) + 1 }'
}

for case in truncated garbage; do
  work=$(make_workdir "$data")
  model=$work/data/model/block.mqo
  case $case in
    truncated) head -c "$(($(wc -c <"$model") / 2))" "$model" >"$model.cut" && mv "$model.cut" "$model" ;;
    garbage) LC_ALL=C garbage >"$model" ;;
  esac
  (
    cd "$work"
    status=0
    run_then_term "$binary" 2 press-c || status=$?
    [ "$status" -eq 0 ] || fail "$case: exit status $status"
    check_six_lines "$case"
  )
  rm -rf "$work"
done
echo "broken block model (truncated, garbage): runs, six lines, status 0"
