#!/usr/bin/env bash
# The release archives and their comparison, on small fixtures: tools/lib/make-zip.py gives the
# same bytes for the same files made at another time under another umask, locale and time zone;
# compare_artifacts.py passes those and names what differs: a member's content in a zip, a
# member's time inside a Debian package's data archive.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make_zip="$here/../../tools/lib/make-zip.py"
compare="$here/compare_artifacts.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1700000000

# A folder of files, made under UMASK with file times TIME: FOLDER UMASK TIME [CONTENT]
fixture() {
  (
    umask "$2"
    mkdir -p "$1/data/model"
    printf 'model\n' >"$1/data/model/block.mqo"
    printf '%s\n' "${4:-music}" >"$1/data/曲☆.mp3"
    printf 'program\n' >"$1/game.exe"
    chmod +x "$1/game.exe"
    find "$1" -exec touch -d "$3" {} +
  )
}
fixture "$work/one" 022 "2001-01-01 00:00"
fixture "$work/two" 077 "2031-06-01 12:00"
fixture "$work/three" 022 "2001-01-01 00:00" other
python3 "$make_zip" "$work/one" "$work/one.zip" top
LC_ALL=C TZ=JST-9 python3 "$make_zip" "$work/two" "$work/two.zip" top
python3 "$make_zip" "$work/three" "$work/three.zip" top

# Two packages that differ only in the times of their files.
for when in 1700000000 1800000000; do
  mkdir -p "$work/deb-$when/DEBIAN" "$work/deb-$when/usr/share/doc/x"
  printf 'Package: x\nVersion: 1\nArchitecture: all\nMaintainer: x <x@example.org>\nDescription: x\n' \
    >"$work/deb-$when/DEBIAN/control"
  echo text >"$work/deb-$when/usr/share/doc/x/copyright"
  SOURCE_DATE_EPOCH=$when dpkg-deb --root-owner-group -Zxz --build "$work/deb-$when" "$work/x-$when.deb" >/dev/null
done

# name | first | second | status | what the output must hold
cases=(
  "the same files made otherwise: the same bytes|one.zip|two.zip|0|same bytes"
  "one member's content differs: named|one.zip|three.zip|1|one.zip/top/data/曲☆.mp3: content differs"
  "a package's file times differ: the member named|x-1700000000.deb|x-1800000000.deb|1|data.tar.xz/./usr/share/doc/x/copyright: time 1700000000 and "
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r name first second want pattern <<<"$case"
  status=0
  python3 "$compare" "$work/$first" "$work/$second" >"$work/out" 2>&1 || status=$?
  if [ $status -ne "$want" ] || ! grep -qF -- "$pattern" "$work/out"; then
    echo "FAIL: $name: status $status, output:"
    cat "$work/out"
    failed=1
  else
    echo "ok: $name"
  fi
done
# The zip's modes: 755 for the program, 644 for the rest, whatever the umask.
python3 - "$work/two.zip" <<'PY' || failed=1
import sys, zipfile
modes = {i.filename: (i.external_attr >> 16) & 0o777 for i in zipfile.ZipFile(sys.argv[1]).infolist()}
want = {"top/data/model/block.mqo": 0o644, "top/data/曲☆.mp3": 0o644, "top/game.exe": 0o755}
if modes != want:
    sys.exit(f"FAIL: zip modes {modes}")
print("ok: zip modes")
PY
exit $failed
