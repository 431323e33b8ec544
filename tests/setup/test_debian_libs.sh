#!/usr/bin/env bash
# tools/lib/debian-libs.sh stops before building anything when a source does not come through
# apt-get source whole: a tarball that does not match the index, a Debian patch that does not
# apply, a source the index does not have. Each case runs on a private apt configuration
# (APT_CONFIG) reading a local file: repository of small stand-in source packages made here, so
# no network is used; the output must hold apt's (or dpkg-source's) own message and our line
# naming the package, and the cache must hold no finished prefix and no work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libs="$here/../../tools/lib/debian-libs.sh"
command -v dpkg-source >/dev/null && command -v dpkg-scansources >/dev/null ||
  { echo "SKIP: needs dpkg-dev"; exit 77; }
dpkg-query -W emscripten >/dev/null 2>&1 || { echo "SKIP: needs emscripten"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# A stand-in source package NAME 1.0-1 (format 3.0 (quilt), one patch) in folder $2;
# with "broken" its patch does not apply.
make_source() {
  local name=$1 out=$2 kind=${3:-}
  local tree=$work/make/$name-1.0
  rm -rf "$work/make"
  mkdir -p "$tree/debian/source" "$tree/debian/patches" "$out"
  echo "original text" >"$tree/file.txt"
  tar -czf "$work/make/${name}_1.0.orig.tar.gz" -C "$work/make" --exclude debian "$name-1.0"
  echo "3.0 (quilt)" >"$tree/debian/source/format"
  cat >"$tree/debian/control" <<CONTROL
Source: $name
Maintainer: Test <test@example.invalid>

Package: $name-dummy
Architecture: all
Description: stand-in
CONTROL
  cat >"$tree/debian/changelog" <<CHANGELOG
$name (1.0-1) unstable; urgency=medium

  * Stand-in.

 -- Test <test@example.invalid>  Thu, 01 Jan 2026 00:00:00 +0000
CHANGELOG
  printf -- '--- a/file.txt\n+++ b/file.txt\n@@ -1 +1 @@\n-original text\n+patched text\n' \
    >"$tree/debian/patches/change.patch"
  echo change.patch >"$tree/debian/patches/series"
  (cd "$work/make" && dpkg-source -b "$name-1.0") >/dev/null 2>&1 ||
    { echo "FAIL: the stand-in source $name could not be made" >&2; exit 1; }
  if [ "$kind" = broken ]; then
    # The patch made to expect other text, and the .dsc's sums made to match the new tarball.
    local debian=${name}_1.0-1.debian.tar.xz
    mkdir "$work/make/redo"
    tar -xf "$work/make/$debian" -C "$work/make/redo"
    sed -i 's/^-original text/-text that is not there/' "$work/make/redo/debian/patches/change.patch"
    tar -cJf "$work/make/$debian" -C "$work/make/redo" debian
    python3 - "$work/make/${name}_1.0-1.dsc" "$work/make/$debian" <<'PY'
import hashlib, os, re, sys
dsc, tarball = sys.argv[1], sys.argv[2]
data = open(tarball, "rb").read()
base, size = os.path.basename(tarball), len(data)
sums = {"Checksums-Sha1": hashlib.sha1, "Checksums-Sha256": hashlib.sha256, "Files": hashlib.md5}
out, field = [], None
for line in open(dsc).read().splitlines():
    if not line.startswith(" "):
        field = line.split(":")[0]
    elif line.endswith(" " + base) and field in sums:
        line = f" {sums[field](data).hexdigest()} {size} {base}"
    out.append(line)
open(dsc, "w").write("\n".join(out) + "\n")
PY
  fi
  mv "$work/make/${name}_1.0"* "$out/"
}

# name | source to spoil | how | what the output must hold (apt's or dpkg-source's message)
cases=(
  "a tarball that does not match the signed index|freetype|tampered|Hash Sum mismatch"
  "a Debian patch that does not apply|libsdl2-ttf|broken|dpkg-source: error"
  "a source the index does not have|libsdl2-image|missing|Unable to find a source package for libsdl2-image"
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r name spoilt how expect <<<"$case"
  repo=$work/repo
  rm -rf "$repo" "$work/apt" "$work/cache"
  mkdir -p "$repo" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/cache"
  for source in libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image; do
    if [ "$source" != "$spoilt" ]; then
      make_source "$source" "$repo"
    elif [ "$how" = broken ]; then
      make_source "$source" "$repo" broken
    elif [ "$how" = tampered ]; then
      make_source "$source" "$repo"
    fi
  done
  (cd "$repo" && dpkg-scansources . >Sources 2>/dev/null)
  # Spoilt after the index was made: the file no longer matches it.
  [ "$how" = tampered ] && echo "something else" | gzip >"$repo/${spoilt}_1.0.orig.tar.gz"
  chmod -R a+rX "$repo"
  echo "deb-src [trusted=yes] file:$repo ./" >"$work/apt/sources.list"
  cat >"$work/apt/apt.conf" <<CONF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/parts/";
Dir::State::Lists "$work/apt/lists/";
Dir::Cache "$work/apt/cache/";
CONF
  export APT_CONFIG=$work/apt/apt.conf
  apt-get update -qq >/dev/null 2>&1 || { echo "FAIL: $name: apt-get update on the local repository" >&2; exit 1; }
  status=0
  PUCHIMERAN_CACHE=$work/cache bash "$libs" web >"$work/out" 2>&1 || status=$?
  unset APT_CONFIG
  if [ $status -eq 0 ]; then
    echo "FAIL: $name: the script went on" >&2
  elif ! grep -qF "$expect" "$work/out"; then
    echo "FAIL: $name: the output lacks \"$expect\"" >&2
  elif ! grep -q "^debian-libs: .*$spoilt" "$work/out"; then
    echo "FAIL: $name: no line of ours names $spoilt" >&2
  elif grep -qE "^  [a-z0-9-]+ built" "$work/out" || [ -n "$(find "$work/cache" -name .complete -o -name 'work-*')" ]; then
    echo "FAIL: $name: something was built or left behind" >&2
  else
    echo "ok: $name"
    continue
  fi
  failed=1
  sed 's/^/  | /' "$work/out" >&2
done
exit $failed
