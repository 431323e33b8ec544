#!/usr/bin/env bash
# Replays a stranger could craft, on the real program (craft_replay writes them): a game under
# way whose armed block at the ship hands over an armament that does not exist, and a game that
# would hold the window for seven hours. The verifier refuses each with exit status 2 and one
# line saying why; the window says why once and shows the title, and the game goes on as the
# player's (the close box then ends it with status 0).
# Arguments: the binary (in its build folder), the data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
craft=$(dirname "$(realpath "$binary")")/tests/craft_replay
[ -x "$craft" ] || fail "no craft_replay beside the binary ($craft)"
enter_window_test "$data"
"$craft" crafted >/dev/null || fail "craft_replay did not write the replays"

# The verifier: status 2, one line naming the reason, no abort.
verify_refuses() {  # file, words of the reason
  local status=0
  "$binary" --verify-replay "crafted/$1" >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "--verify-replay $1: exit status $status, not 2 ($(head -c 300 err.txt))"
  { [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "$2" err.txt; } ||
    fail "--verify-replay $1: messages: $(head -c 300 err.txt)"
  [ ! -s out.txt ] || fail "--verify-replay $1 printed: $(head -c 300 out.txt)"
  echo "ok: --verify-replay $1: status 2: $(cat err.txt)"
}
verify_refuses armed-kind-minus-one.replay "armed block records hold values no game reaches"
verify_refuses seven-hours.replay "more frames than a game lasts"
# A game under way that the rules can follow verifies as ever.
"$binary" --verify-replay crafted/under-way-kind-1.replay >out.txt 2>err.txt ||
  fail "a game under way with an armed block of kind 1 does not verify: $(head -c 300 err.txt)"

# The window: the reason once, then the title, and the player's game on [C].
for file in armed-kind-minus-one.replay seven-hours.replay; do
  SDL_AUDIODRIVER=dummy "$binary" --replay "crafted/$file" >stdout.txt 2>stderr.txt &
  pid=$!
  window=$(wait_window "$pid") || fail "$file: no window appeared ($(head -c 300 stderr.txt))"
  wait_for "$file: the title screen" shows_title "$window" title.png
  hold_key_until "$window" c shows_game "$window" game.png
  kill -0 "$pid" 2>/dev/null || fail "$file: the program ended by itself ($(head -c 300 stderr.txt))"
  "${X11_CLOSE:?set X11_CLOSE to the x11_close helper}" "$window"
  status=0
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$file: exit status $status after the close box ($(head -c 300 stderr.txt))"
  [ "$(grep -c "the replay is not shown" stderr.txt)" -eq 1 ] ||
    fail "$file: not said once why the replay is not shown: $(head -c 300 stderr.txt)"
  echo "ok: $file in the window: $(grep "the replay is not shown" stderr.txt), then the title and a game"
done
echo "PASS"
