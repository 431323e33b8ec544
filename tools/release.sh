#!/usr/bin/env bash
# Makes a release of the commit checked out, in dist/:
#   puchimeran_<version>_amd64.deb         the Debian package (tools/package-deb.sh)
#   puchimeran_<version>_arm64.deb         the same for 64-bit ARM (tools/package-deb.sh --arch arm64)
#   puchimeran-<version>-windows-x64.zip   the Windows zip (tools/build-windows.sh)
#   puchimeran-<version>-windows-x64-setup.exe   the Windows installer (the same script)
#   puchimeran-<version>-web.zip           the web site as it is served (tools/build-web.sh)
#   puchimeran-<version>.tar.gz            the sources (git archive)
#   CONTENTS                               the version, the commit and what was left out, if anything
#   SHA256SUMS                             the checksums of all of them
# Each build script ends with a line `made: PATH` for every file it made; those paths are what
# goes into dist/. A build that names no file of the list fails the release with the file's name.
# Usage: release.sh [--leave-out arm64|windows|web]...
#   --leave-out leaves that build's files out (the arm64 package, the Windows zip and installer,
#   the web site) on a machine that cannot make them; CONTENTS then says what is missing.
# Everything is built from the source archive itself, unpacked in a fresh folder, with
# SOURCE_DATE_EPOCH set to the commit's time: building the same commit again, anywhere, gives
# the same bytes (`sha256sum -c SHA256SUMS` in the new dist/ checks them against a published
# one). The libraries built from Debian's sources are built afresh for it, in a cache of its own.
# Refuses a tree with uncommitted changes and a non-empty .git/info/attributes. dist/ is put
# together beside its place and replaces the old one only when every file is there; a failed
# build leaves dist/ as it was.
# Needs root for the Debian packages it installs (tools/lib/install-deps.sh release).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "release: $*" >&2; }
fail() { say "$*"; exit 1; }

declare -A left_out=()
while [ $# -gt 0 ]; do
  case "$1" in
    --leave-out)
      case "${2:-}" in
        arm64 | windows | web) left_out[$2]=1; shift 2 ;;
        *) fail "--leave-out takes arm64, windows or web (not '${2:-}'); nothing was built" ;;
      esac ;;
    *) fail "unknown argument '$1' (usage: release.sh [--leave-out arm64|windows|web]...); nothing was built" ;;
  esac
done

for tool in git tar gzip sha256sum; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing, and a release needs it (as root: apt-get install $tool); nothing was built"
done
git -C "$top" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  fail "$top is not a git checkout with a commit: a release is made from a commit; nothing was built"
changes=$(git -C "$top" status --porcelain --untracked-files=normal -- . ':!dist' ':!dist.partial')
if [ -n "$changes" ]; then
  say "the tree has uncommitted changes, so the release would not be the commit's:"
  head -20 <<<"$changes" >&2
  fail "commit or stash them (untracked files too), then run tools/release.sh again; nothing was built"
fi
# git archive also applies the attributes in .git/info/attributes (export-ignore, export-subst),
# which no commit carries and git status does not show: the archive would not be the commit's.
attributes=$(cd "$top" && realpath -m "$(git rev-parse --git-path info/attributes)")
if [ -s "$attributes" ]; then
  say "$attributes is not empty; git archive would apply it, so the source archive would not be the commit's:"
  head -5 "$attributes" >&2
  fail "empty or remove it, then run tools/release.sh again; nothing was built"
fi
version=$(sed -n 's/^project(puchimeran VERSION \([0-9][0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
[ -n "$version" ] || fail "no 'project(puchimeran VERSION ...)' in CMakeLists.txt"
commit=$(git -C "$top" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
say "puchimeran $version from commit $commit ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC)"

bash "$top/tools/lib/install-deps.sh" release ||
  fail "the Debian packages a release is built with are missing (see above); nothing was built"

dist=$top/dist
partial=$top/dist.partial
work=$(mktemp -d "${TMPDIR:-/tmp}/puchimeran-release.XXXXXX")
trap 'rm -rf "$work" "$partial"' EXIT
rm -rf "$partial"
mkdir "$partial"

# The libraries from Debian's sources are built afresh into a cache of the release's own (in the
# work folder, removed at the end), never taken from a cache an earlier build left: what ships is
# what this run built from the checked sources.
export PUCHIMERAN_CACHE=$work/libraries
mkdir -m 700 "$PUCHIMERAN_CACHE"

say "== the source archive"
tarball=$partial/puchimeran-$version.tar.gz
git -C "$top" archive --format=tar --prefix="puchimeran-$version/" "$commit" | gzip -9n >"$tarball"
tar -C "$work" -xzf "$tarball"
src=$work/puchimeran-$version

# BUILD_NAME FILES SCRIPT [ARGS...]: one build in the unpacked sources, which must name each of
# FILES (space-separated) on a `made: PATH` line; those files are copied into dist/. A failure, or
# a file of the list it did not make, stops the release.
build() {
  local name=$1 files=$2
  shift 2
  say "== $name"
  local log=$work/build.log
  (cd "$src" && bash "$@") | tee "$log" || fail "the $name failed (its messages are above); dist/ is as it was"
  local file made
  for file in $files; do
    made=$(bash "$top/tools/lib/made-path.sh" "$log" "$file")
    case "$made" in "" | /*) ;; *) made=$src/$made ;; esac
    { [ -n "$made" ] && [ -f "$made" ]; } ||
      fail "the $name made no $file (no \"made: .../$file\" line naming a file); dist/ is as it was"
    cp "$made" "$partial/$file"
  done
}
# The files left out, said in dist/CONTENTS.
leave_out() {  # NAME WHAT
  say "$2 left out (--leave-out $1)"
  echo "left out: $2 (--leave-out $1)" >>"$partial/CONTENTS"
}
echo "puchimeran $version from commit $commit" >"$partial/CONTENTS"

build "Debian package" "puchimeran_${version}_amd64.deb" tools/package-deb.sh
if [ -n "${left_out[arm64]:-}" ]; then
  leave_out arm64 "puchimeran_${version}_arm64.deb"
else
  build "Debian package for arm64" "puchimeran_${version}_arm64.deb" tools/package-deb.sh --arch arm64
fi
if [ -n "${left_out[windows]:-}" ]; then
  leave_out windows "puchimeran-$version-windows-x64.zip, puchimeran-$version-windows-x64-setup.exe"
else
  build "Windows zip" "puchimeran-$version-windows-x64.zip puchimeran-$version-windows-x64-setup.exe" \
    tools/build-windows.sh
fi
if [ -n "${left_out[web]:-}" ]; then
  leave_out web "puchimeran-$version-web.zip"
else
  build "web site" "puchimeran-$version-web.zip" tools/build-web.sh
fi

(cd "$partial" && LC_ALL=C sha256sum -- CONTENTS puchimeran* >SHA256SUMS)
rm -rf "$dist"
mv "$partial" "$dist"
say "== dist/ (puchimeran $version, commit $commit):"
(cd "$dist" && for file in *; do printf '  %10d  %s\n' "$(stat -c %s "$file")" "$file"; done) >&2
cat "$dist/SHA256SUMS"
