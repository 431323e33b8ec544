#!/usr/bin/env bash
# A block model that cannot be read (cut short, or bytes that are no model at all): the program
# runs as with no block model: after [C] the game plays with no block, debris or shot ever on the
# field, and SIGTERM gives the six log lines and 0. The intact model, for comparison, shows
# blocks within the same four seconds.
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

# Pixels of the field above the ship (1920x500 from y 200) that are neither the dark blue nor
# the white of the frame lines: blocks, debris and shots.
field_pixels() {
  convert "$1" -crop 1920x500+0+200 +repage -fuzz 6% -fill black -opaque "rgb(0,0,64)" \
    -fill black -opaque white -fill white +opaque black -format "%[fx:int(mean*w*h+0.5)]" info:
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
    press_key "$window" c
    sleep 4
    screenshot "$window" field.png
    seen=$(field_pixels field.png)
    kill -TERM "$pid"
    status=0
    wait_exit "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$case: exit status $status"
    check_six_lines "$case"
    if [ "$case" = intact ]; then
      [ "$seen" -ge 50 ] || fail "intact model: no blocks seen ($seen pixels): did [C] start a game?"
    else
      [ "$seen" -eq 0 ] || fail "$case: $seen pixels of blocks on the field"
    fi
  )
  rm -rf "$work"
done
echo "broken block model (truncated, garbage): plays with nothing on the field, six lines, status 0"
