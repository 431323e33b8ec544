#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it from the folder that holds
# data/.
# Started through sudo (`sudo bash tools/play.sh`), only the packages are installed as root: the
# game is built and started as the user who called sudo (SUDO_USER), so build-release/ and the
# logs belong to that user and the game never runs as root. runuser gives that user's HOME, USER,
# LOGNAME and SHELL and keeps the rest of the environment sudo passed on: DISPLAY and XAUTHORITY
# (which sudo keeps) for the X server, WAYLAND_DISPLAY where it is set. XDG_RUNTIME_DIR, which
# sudo drops, is set again to the user's /run/user/<uid> when that folder is theirs: the sound
# server's socket (PulseAudio, PipeWire) and a Wayland display live there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== checking the Debian packages the game needs"
bash "$top/tools/lib/install-deps.sh" play

as_user=()
if [ "$(id -u)" = 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  uid=$(id -u "$SUDO_USER" 2>/dev/null) ||
    { echo "play.sh: SUDO_USER names '$SUDO_USER', who is not a user here" >&2; exit 1; }
  # runuser lives in /usr/sbin, which a PATH kept through sudo may lack.
  as_user=("$(command -v runuser || echo /usr/sbin/runuser)" -u "$SUDO_USER" --)
  if [ -z "${XDG_RUNTIME_DIR:-}" ] && [ -d "/run/user/$uid" ] &&
    [ "$(stat -c %u "/run/user/$uid")" = "$uid" ]; then
    export XDG_RUNTIME_DIR=/run/user/$uid
  fi
  # The build folder and the folder the logs go into must be the user's to write.
  for folder in "$top" "$top/build-release"; do
    [ ! -e "$folder" ] || "${as_user[@]}" test -w "$folder" || {
      echo "play.sh: $SUDO_USER cannot write into $folder (made by root in an earlier run?);" \
        "give it to $SUDO_USER (chown -R $SUDO_USER $folder) or remove it, then start play.sh again" >&2
      exit 1
    }
  done
  echo "== the packages are in; building and starting the game as $SUDO_USER"
fi

echo "== building the game (Release) in build-release/"
"${as_user[@]}" cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release \
  -DPUCHIMERAN_TESTS=OFF -DPUCHIMERAN_BENCH=OFF >/dev/null
"${as_user[@]}" cmake --build "$top/build-release" --target puchimeran -j "$(nproc)"
echo "== starting the game (close its window to quit)"
cd "$top"
exec "${as_user[@]}" "$top/build-release/puchimeran"
