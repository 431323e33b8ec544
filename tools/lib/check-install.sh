#!/usr/bin/env bash
# Checks what a Linux desktop reads from an installed game: the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli validate --no-net) and the
# icons' sizes; then, unless PUCHIMERAN_SKIP_DEB is set, builds the Debian package and has
# lintian look it over (tools/package-deb.sh). Argument: a configured build folder (its
# metainfo is made from the project's version). Ends with a ctest-like summary line.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: check-install.sh BUILD_FOLDER}
checks=0

echo "-- desktop-file-validate"
desktop-file-validate "$top"/platform/linux/package/*.desktop
checks=$((checks + 1))

echo "-- appstreamcli validate --no-net"
appstreamcli validate --no-net "$build"/*.metainfo.xml
checks=$((checks + 1))

echo "-- icon sizes"
for png in "$top"/platform/linux/package/icons/puchimeran-*.png; do
  size=${png##*-}
  size=${size%.png}
  actual=$(identify -format '%wx%h' "$png")
  [ "$actual" = "${size}x$size" ] || { echo "$png is $actual" >&2; exit 1; }
done
checks=$((checks + 1))

if [ -z "${PUCHIMERAN_SKIP_DEB:-}" ]; then
  bash "$top/tools/package-deb.sh"
  checks=$((checks + 1))
fi
echo "100% tests passed, 0 tests failed out of $checks"
