#!/usr/bin/env bash
# Builds a release file a second time and compares the two byte for byte (for the Windows zip,
# the installer beside it too): the sources copied to
# another folder (under WORK), built there later, at the lowest priority, with another umask,
# locale and time zone, with the same SOURCE_DATE_EPOCH (the commit's) and the same library
# cache. A difference fails the test and names the differing files, inside the archives too
# (tests/release/compare_artifacts.py). The copy is removed when the two are the same.
#   test_rebuild.sh windows|web|deb FIRST_BUILD_FILE WORK
set -euo pipefail
kind=$1
first=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
case "$kind" in
  windows) script=tools/build-windows.sh ;;
  web) script=tools/build-web.sh ;;
  deb) script=tools/package-deb.sh ;;
  *) echo "usage: test_rebuild.sh windows|web|deb FIRST_BUILD_FILE WORK" >&2; exit 2 ;;
esac
[ -f "$first" ] || { echo "FAIL: no first build at $first" >&2; exit 1; }

SOURCE_DATE_EPOCH=$(bash "$top/tools/lib/source-date.sh")
export SOURCE_DATE_EPOCH
# Another locale than this one (C.UTF-8 when this is the plain C locale or none, else C), and a
# time zone far from the first build's.
case "${LC_ALL:-${LANG:-C}}" in
  C | POSIX) locale=C.UTF-8 ;;
  *) locale=C ;;
esac

rm -rf "$work"
mkdir -p "$work/src"
# The sources as they are, without any build folder or the repository's history.
tar -C "$top" --exclude=./.git --exclude='./build*' --exclude=./dist -cf - . | tar -C "$work/src" -xf -
echo "== second build of the $kind file in $work/src (umask 027, LC_ALL=$locale, TZ=JST-9)"
(
  umask 027
  export LC_ALL=$locale TZ=JST-9
  nice -n 19 bash "$work/src/$script" >"$work/build.log" 2>&1
) || { tail -40 "$work/build.log" >&2; echo "FAIL: the second build failed (log: $work/build.log)" >&2; exit 1; }
# The second build's file of the same name, as the build names it on its `made: PATH` lines.
made() {  # NAME
  bash "$top/tools/lib/made-path.sh" "$work/build.log" "$1"
}
second=$(made "$(basename "$first")")
{ [ -n "$second" ] && [ -f "$second" ]; } ||
  { echo "FAIL: the second build named no $(basename "$first") (log: $work/build.log)" >&2; exit 1; }

python3 "$here/compare_artifacts.py" "$first" "$second"
# The Windows build makes the installer beside the zip, from the same files.
if [ "$kind" = windows ]; then
  setup=$(basename "${first%.zip}-setup.exe")
  python3 "$here/compare_artifacts.py" "${first%.zip}-setup.exe" "$(made "$setup")"
fi
rm -rf "$work"
