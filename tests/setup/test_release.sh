#!/usr/bin/env bash
# tools/release.sh on a small stand-in project (a git repository holding release.sh, a
# CMakeLists.txt with the version and stand-in build scripts that write fixed files): a tree with
# changes or untracked files, a missing tool and a failed build are each refused with their
# reason, a non-zero status and dist/ as it was, as is a non-empty .git/info/attributes; a good
# tree gives the seven files and SHA256SUMS they match, twice the same, and its builds get a
# library cache of the release's own. The release takes the files the builds name on their
# `made: PATH` lines: a build that names none of a file on its list fails the release with the
# file's name, unless --leave-out leaves that build out, which dist/CONTENTS then says.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
release="$here/../../tools/release.sh"
command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in project: BUILD_FAILS names a build script that fails instead, UNNAMED a file its
# build makes but does not name on a `made:` line. The package script makes the arm64 package
# with --arch arm64, named by a path relative to the sources (the others are absolute).
make_project() {
  local repo=$1
  mkdir -p "$repo/tools/lib"
  cp "$release" "$repo/tools/release.sh"
  cp "$(dirname "$release")/lib/made-path.sh" "$repo/tools/lib/made-path.sh"
  echo 'project(puchimeran VERSION 9.8.7 LANGUAGES C CXX)' >"$repo/CMakeLists.txt"
  echo 'exit 0' >"$repo/tools/lib/install-deps.sh"
  local script folder files
  while read -r script folder files; do
    cat >"$repo/tools/$script" <<SH
[ "\${BUILD_FAILS:-}" = $script ] && { echo "$script: stand-in failure" >&2; exit 3; }
[ -z "\${CACHE_LOG:-}" ] || echo "$script \${PUCHIMERAN_CACHE:-unset}" >>"\$CACHE_LOG"
folder=\$PWD/$folder files="$files"
[ "\${1:-}" = --arch ] && folder=build-package-arm64 files=puchimeran_9.8.7_arm64.deb
mkdir -p \$folder && for file in \$files; do
  printf '%s %s\n' \$file "\$SOURCE_DATE_EPOCH" >\$folder/\$file
  [ "\${UNNAMED:-}" = \$file ] || echo "made: \$folder/\$file"
done
echo "$script: done"
SH
  done <<'LIST'
package-deb.sh build-package puchimeran_9.8.7_amd64.deb
build-windows.sh build-windows puchimeran-9.8.7-windows-x64.zip puchimeran-9.8.7-windows-x64-setup.exe
build-web.sh build-web puchimeran-9.8.7-web.zip
LIST
  git -C "$repo" init -q
  git -C "$repo" add -A
  git -C "$repo" -c user.name=t -c user.email=t@t commit -qm one
}

failed=0
check() {  # NAME STATUS OUTPUT_PATTERN REPO [ENV...] [-- ARGS...] -- runs release.sh in REPO
  local name=$1 want=$2 pattern=$3 repo=$4 status=0 vars=()
  shift 4
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  (cd "$repo" && env "${vars[@]}" bash tools/release.sh "$@") >"$work/out" 2>&1 || status=$?
  if { [ "$want" = 0 ] && [ $status -ne 0 ]; } || { [ "$want" != 0 ] && [ $status -eq 0 ]; } ||
    ! grep -q -- "$pattern" "$work/out"; then
    echo "FAIL: $name: status $status, output:"
    cat "$work/out"
    failed=1
  elif [ -e "$repo/dist.partial" ]; then
    echo "FAIL: $name: dist.partial left behind"
    failed=1
  else
    echo "ok: $name"
  fi
}

repo=$work/project
make_project "$repo"
mkdir -p "$work/bin"
ln -s "$(command -v bash)" "$work/bin/bash"
ln -s "$(command -v dirname)" "$work/bin/dirname"
ln -s "$(command -v env)" "$work/bin/env"

check "a good tree: dist/ made" 0 "SHA256SUMS\|puchimeran_9.8.7_amd64.deb" "$repo"
(cd "$repo/dist" && ls && sha256sum -c --quiet SHA256SUMS) >"$work/files" 2>&1 || { cat "$work/files"; failed=1; }
for file in puchimeran_9.8.7_amd64.deb puchimeran_9.8.7_arm64.deb puchimeran-9.8.7-windows-x64.zip \
  puchimeran-9.8.7-windows-x64-setup.exe puchimeran-9.8.7-web.zip puchimeran-9.8.7.tar.gz CONTENTS SHA256SUMS; do
  grep -qx "$file" "$work/files" || { echo "FAIL: no $file in dist/"; failed=1; }
done
cp "$repo/dist/SHA256SUMS" "$work/first-sums"
check "the same commit again: the same files" 0 "SHA256SUMS\|amd64.deb" "$repo"
cmp -s "$work/first-sums" "$repo/dist/SHA256SUMS" || { echo "FAIL: the second release differs"; failed=1; }

# Each refusal leaves the good dist/ above as it was.
echo change >>"$repo/CMakeLists.txt"
check "a changed file is refused" 1 "uncommitted changes" "$repo"
git -C "$repo" checkout -q CMakeLists.txt
touch "$repo/stray.txt"
check "an untracked file is refused" 1 "uncommitted changes" "$repo"
rm "$repo/stray.txt"
check "no git" 1 "git is missing" "$repo" PATH="$work/bin"
check "a failed build" 1 "the Windows zip failed" "$repo" BUILD_FAILS=build-windows.sh
# A file of the list that its build does not name is missing, whatever lies in the build folder.
for missing in puchimeran_9.8.7_amd64.deb puchimeran_9.8.7_arm64.deb \
  puchimeran-9.8.7-windows-x64-setup.exe puchimeran-9.8.7-web.zip; do
  check "$missing not named by its build" 1 "made no $missing" "$repo" UNNAMED="$missing"
done
check "an unknown option is refused" 1 "unknown argument '--fast'" "$repo" -- --fast
check "--leave-out with no build named is refused" 1 "leave-out takes arm64" "$repo" -- --leave-out
echo "CMakeLists.txt export-ignore" >"$repo/.git/info/attributes"
check "a non-empty .git/info/attributes is refused" 1 "info/attributes is not empty" "$repo"
: >"$repo/.git/info/attributes"

# The libraries are built in a cache of the release's own, not in the one the builds share.
check "a release with a cache of its own" 0 "SHA256SUMS" "$repo" PUCHIMERAN_CACHE="$work/shared-cache" \
  CACHE_LOG="$work/caches"
while read -r script cache; do
  if [ "$cache" = unset ] || [ "$cache" = "$work/shared-cache" ] || [ -e "$cache" ]; then
    echo "FAIL: $script built with the cache $cache (not one of the release's own, removed after it)"
    failed=1
  fi
done <"$work/caches"
grep -q build-windows.sh "$work/caches" || { echo "FAIL: the stand-in builds did not run"; failed=1; }
cmp -s "$work/first-sums" "$repo/dist/SHA256SUMS" || { echo "FAIL: a refused release changed dist/"; failed=1; }

# A build left out on purpose: the release is made without its files and CONTENTS says so.
check "--leave-out arm64" 0 "left out (--leave-out arm64)" "$repo" -- --leave-out arm64
[ ! -e "$repo/dist/puchimeran_9.8.7_arm64.deb" ] || { echo "FAIL: a left-out package in dist/"; failed=1; }
grep -qx "left out: puchimeran_9.8.7_arm64.deb (--leave-out arm64)" "$repo/dist/CONTENTS" ||
  { echo "FAIL: dist/CONTENTS does not say the arm64 package was left out:"; cat "$repo/dist/CONTENTS"; failed=1; }
(cd "$repo/dist" && sha256sum -c --quiet SHA256SUMS) || { echo "FAIL: SHA256SUMS after --leave-out"; failed=1; }
exit $failed
