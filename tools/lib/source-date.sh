#!/usr/bin/env bash
# Prints the time every build of these sources stamps into what it makes (SOURCE_DATE_EPOCH,
# seconds since 1970): the one already in the environment, else the time of the commit checked
# out, else (sources unpacked from the release's source archive, which git archive gives every
# file the commit's time) the time of CMakeLists.txt. So a zip, a page or a package built twice
# from the same commit carries the same times, whenever and wherever it is built.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
elif [ -e "$top/.git" ] && command -v git >/dev/null && git -C "$top" rev-parse -q --verify HEAD >/dev/null 2>&1; then
  git -C "$top" log -1 --format=%ct
else
  stat -c %Y "$top/CMakeLists.txt"
fi
