#!/usr/bin/env bash
# tools/play.sh started as root through sudo, on a stand-in project (install-deps.sh, cmake and the
# game replaced by scripts that note who ran them and with what): the packages are installed as
# root, the game is built and started as SUDO_USER with that user's HOME and the display
# variables kept; started as root without sudo it runs as before; a build folder the user cannot
# write and a SUDO_USER who does not exist are refused with the reason, before anything is built.
# Needs root (it switches to the user nobody); skipped otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
play="$here/../../tools/play.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root"; exit 77; }
user=nobody
uid=$(id -u "$user" 2>/dev/null) || { echo "SKIP: no user $user"; exit 77; }
home=$(getent passwd "$user" | cut -d: -f6)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 711 "$work"

# The stand-in project, owned by the user; every step appends "STEP uid" to notes.
make_project() {
  local repo=$1
  rm -rf "$repo"
  mkdir -p "$repo/tools/lib" "$repo/bin"
  cp "$play" "$repo/tools/play.sh"
  cat >"$repo/tools/lib/install-deps.sh" <<SH
echo "install-deps \$(id -u)" >>"$repo/notes"
SH
  cat >"$repo/bin/cmake" <<SH
#!/bin/sh
echo "cmake \$(id -u)" >>"$repo/notes"
case "\$1" in
  --build) printf '#!/bin/sh\necho "game \$(id -u) \$PWD HOME=\$HOME DISPLAY=\$DISPLAY XAUTHORITY=\$XAUTHORITY" >>"$repo/notes"\n' \\
             >"$repo/build-release/puchimeran" && chmod +x "$repo/build-release/puchimeran" ;;
  *) mkdir -p "$repo/build-release" ;;
esac
SH
  chmod 755 "$repo/bin/cmake"
  : >"$repo/notes"
  chown -R "$user" "$repo"
}

failed=0
# NAME STATUS OUTPUT_PATTERN NOTES_EXPECTED [ENV...]: runs play.sh in the project; NOTES_EXPECTED is
# what notes must hold afterwards, line by line.
check() {
  local name=$1 want=$2 pattern=$3 expected=$4 status=0
  shift 4
  env PATH="$repo/bin:/usr/bin:/bin" DISPLAY=:93 XAUTHORITY=/tmp/x-cookie "$@" \
    bash "$repo/tools/play.sh" >"$work/out" 2>&1 || status=$?
  if [ "$status" != "$want" ] || ! grep -q -- "$pattern" "$work/out" ||
    [ "$(cat "$repo/notes")" != "$expected" ]; then
    echo "FAIL: $name: status $status (wanted $want), output:"
    cat "$work/out"
    echo "notes:"
    cat "$repo/notes"
    echo "wanted:"
    echo "$expected"
    failed=1
  else
    echo "ok: $name"
  fi
}

repo=$work/project
make_project "$repo"
check "through sudo: packages as root, the game built and started as the user" 0 \
  "building and starting the game as $user" "install-deps 0
cmake $uid
cmake $uid
game $uid $repo HOME=$home DISPLAY=:93 XAUTHORITY=/tmp/x-cookie" SUDO_USER="$user" HOME=/root

make_project "$repo"
check "as root without sudo: everything as root" 0 "starting the game" "install-deps 0
cmake 0
cmake 0
game 0 $repo HOME=/root DISPLAY=:93 XAUTHORITY=/tmp/x-cookie" HOME=/root

make_project "$repo"
mkdir "$repo/build-release"
check "a build folder of root's: refused, nothing built" 1 "cannot write into $repo/build-release" \
  "install-deps 0" SUDO_USER="$user" HOME=/root

make_project "$repo"
check "a SUDO_USER who is no user: refused" 1 "not a user here" "install-deps 0" \
  SUDO_USER=no-such-user-here HOME=/root
exit $failed
