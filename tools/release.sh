#!/usr/bin/env bash
# Makes a release of the commit checked out, in dist/:
#   puchimeran_<version>_amd64.deb         the Debian package (tools/package-deb.sh)
#   puchimeran_<version>_arm64.deb         the same for 64-bit ARM, where that build is set up
#   puchimeran-<version>-windows-x64.zip   the Windows zip (tools/build-windows.sh)
#   puchimeran-<version>-web.zip           the web site as it is served (tools/build-web.sh)
#   puchimeran-<version>.tar.gz            the sources (git archive)
#   SHA256SUMS                             the checksums of all of them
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

# BUILD_NAME SCRIPT [ARGS...]: one build in the unpacked sources; a failure stops the release.
build() {
  local name=$1
  shift
  say "== $name"
  (cd "$src" && bash "$@") || fail "the $name failed (its messages are above); dist/ is as it was"
}
build "Debian package" tools/package-deb.sh
cp "$src/build-package/puchimeran_${version}_amd64.deb" "$partial/"
# The 64-bit ARM package, where the packaging script has that build and its cross compiler is set
# up; otherwise it is left out, and said so.
if ! grep -q -- '--arch' "$src/tools/package-deb.sh"; then
  say "arm64 package skipped: tools/package-deb.sh has no --arch"
elif ! command -v aarch64-linux-gnu-g++ >/dev/null || ! dpkg --print-foreign-architectures | grep -qx arm64; then
  say "arm64 package skipped: no aarch64-linux-gnu-g++ or no arm64 foreign architecture in dpkg"
else
  build "Debian package for arm64" tools/package-deb.sh --arch arm64
  arm=$(find "$src" -path "$src/dist" -prune -o -name "puchimeran_${version}_arm64.deb" -print | head -1)
  [ -n "$arm" ] || fail "the arm64 build made no puchimeran_${version}_arm64.deb; dist/ is as it was"
  cp "$arm" "$partial/"
fi
build "Windows zip" tools/build-windows.sh
cp "$src/build-windows/puchimeran-$version-windows-x64.zip" "$partial/"
build "web site" tools/build-web.sh
cp "$src/build-web/puchimeran-$version-web.zip" "$partial/"

(cd "$partial" && LC_ALL=C sha256sum -- puchimeran* >SHA256SUMS)
rm -rf "$dist"
mv "$partial" "$dist"
say "== dist/ (puchimeran $version, commit $commit):"
(cd "$dist" && for file in *; do printf '  %10d  %s\n' "$(stat -c %s "$file")" "$file"; done) >&2
cat "$dist/SHA256SUMS"
