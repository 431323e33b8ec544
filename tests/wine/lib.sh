# shellcheck shell=bash
# Shared steps of the tests that start the Windows zip under Wine on Xvfb. Source it after
# tests/desktop/lib.sh; it needs bash.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/wine-prefix.sh"

# Enters a fresh working folder ($WORK) on a fresh display with a Wine prefix of its own; all of
# it is undone when the test ends, and a game still running is ended.
enter_wine_window_test() {
  enter_window_test ""
  wine_prefix_start
  trap 'wine_window_test_end' EXIT
}

wine_window_test_end() {
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
  wine_prefix_end
  stop_xvfb
  rm -rf "$WORK"
  true
}

# Starts puchimeran.exe from the current folder under Wine (standard output and error in
# stdout.txt and stderr.txt) and waits for its window: sets pid and window, and close_tool to
# the program that closes a window as a window manager does.
start_zip_game() {
  close_tool=${X11_CLOSE:-}
  if [ -z "$close_tool" ]; then
    close_tool=$WORK/x11_close
    c++ -O1 -o "$close_tool" "$(dirname "${BASH_SOURCE[0]}")/../desktop/x11_close.cpp" -lX11
  fi
  wine puchimeran.exe >stdout.txt 2>stderr.txt &
  pid=$!
  # A Wine window carries the program's name as its class.
  window=
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --class puchimeran.exe 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "ended before a window appeared ($(head -c 300 stderr.txt))"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
}

# Closes the game's window as a window manager does and expects exit status 0.
close_zip_game() {
  "$close_tool" "$window"
  local status=0
  wait_exit "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status ($(head -c 300 stderr.txt))"
}
