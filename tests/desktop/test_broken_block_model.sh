#!/usr/bin/env bash
# A block model that cannot be read (cut short, or bytes that are no model at all): the program
# runs as with no block model: after [C] the game plays (its remaining time counts down) with no
# block, debris or shot ever on the field, and SIGTERM gives the six log lines and 0. The intact
# model, for comparison, shows blocks once its game is under way (a block comes every ten
# frames).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
start_xvfb
trap 'stop_xvfb; rm -rf "${work:-}"' EXIT

# Bytes that are no model: a fixed pseudo-random 4 KiB after a valid header, so the parser gets
# past the first check.
garbage() {
  printf 'Metasequoia Document\r\nFormat Text Ver 1.0\r\n'
  awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 255) + 1 }'
}

# The remaining time's row of screenshot $1 (its pixels' digest).
time_row() { convert "$1" -crop 260x32+0+96 +repage rgb:- | md5sum; }

# A game on the field that shows nothing but the ship and the frame, while its remaining time
# counts down four times: true once it has; fails the test at any block, debris or shot seen.
nothing_on_field_while_time_runs() {
  shows_game "$window" field.png || return 1
  local field row
  field=$(field_pixels field.png)
  [ "$field" -eq 0 ] || fail "$case: $field pixels of blocks on the field"
  row=$(time_row field.png)
  if [ "$row" != "$last_row" ]; then
    changes=$((changes + 1))
    last_row=$row
  fi
  seen="the remaining time changed $changes times"
  [ "$changes" -ge 4 ]
}

for case in intact truncated garbage; do
  work=$(make_workdir "$data")
  model=$work/data/model/block.mqo
  case $case in
    truncated) head -c "$(($(wc -c <"$model") / 2))" "$model" >"$model.cut" && mv "$model.cut" "$model" ;;
    garbage) LC_ALL=C garbage >"$model" ;;
  esac
  (
    cd "$work"
    SDL_AUDIODRIVER=dummy "$binary" >stdout.txt 2>stderr.txt &
    pid=$!
    window=$(wait_window "$pid") || fail "$case: no window appeared"
    hold_key_until "$window" c shows_game "$window" field.png
    if [ "$case" = intact ]; then
      wait_for "intact model: blocks on the field" shows_blocks "$window" field.png
    else
      changes=0
      last_row=$(time_row field.png)
      wait_for "$case: the game going on" nothing_on_field_while_time_runs
    fi
    kill -TERM "$pid"
    status=0
    wait_exit "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$case: exit status $status"
    check_six_lines "$case"
  )
  rm -rf "$work"
done
echo "broken block model (truncated, garbage): plays with nothing on the field, six lines, status 0"
