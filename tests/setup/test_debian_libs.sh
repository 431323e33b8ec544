#!/usr/bin/env bash
# tools/lib/debian-libs.sh stops before building anything when a source does not come through
# apt-get source whole: a tarball that does not match the index, a Debian patch that does not
# apply, a source the index does not have. Each case runs on a private apt configuration
# (APT_CONFIG) reading a local repository of small stand-in source packages made here, so
# no network is used; the output must hold apt's (or dpkg-source's) own message and our line
# naming the package, and the cache must hold no finished prefix and no work folder.
# Then what another local user could do: a cache folder others may write into is refused; as
# root, a second user (nobody) tries, while the first library is configured, to put something
# beside its unpacked sources or into them, and must fail. And the libepoxy exception, through a
# local HTTP mirror that answers 404 for a packaging tarball: taken for libepoxy 1.5.10-1 alone
# (its upstream tarball checked against the .dsc), refused for any other version.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libs="$here/../../tools/lib/debian-libs.sh"
{ command -v dpkg-source >/dev/null && command -v dpkg-scansources >/dev/null; } ||
  { echo "SKIP: needs dpkg-dev"; exit 77; }
dpkg-query -W emscripten >/dev/null 2>&1 || { echo "SKIP: needs emscripten"; exit 77; }

work=$(mktemp -d)
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

# A stand-in source package NAME UPSTREAM-1 (format 3.0 (quilt), one patch) in folder $2 (UPSTREAM
# is $4, 1.0 when not given); KIND $3 "broken": its patch does not apply; "probe": its
# CMakeLists.txt has a second user try, when it is configured, to put a folder beside its
# sources or into them, and says whether that worked.
make_source() {
  local name=$1 out=$2 kind=${3:-} upstream=${4:-1.0}
  local tree=$work/make/$name-$upstream
  rm -rf "$work/make"
  mkdir -p "$tree/debian/source" "$tree/debian/patches" "$out"
  echo "original text" >"$tree/file.txt"
  if [ "$kind" = probe ]; then
    cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.13)
execute_process(COMMAND setpriv --reuid=65534 --regid=65534 --clear-groups
                        sh -c "mkdir \"$0/planted\" || mkdir \"$1/planted\""
                        "${CMAKE_CURRENT_SOURCE_DIR}/.." "${CMAKE_CURRENT_SOURCE_DIR}"
                RESULT_VARIABLE planted ERROR_QUIET)
if(planted EQUAL 0)
  message(FATAL_ERROR "probe: another user changed the sources")
endif()
message(FATAL_ERROR "probe: another user could not reach the sources")
CMAKE
  fi
  tar -czf "$work/make/${name}_$upstream.orig.tar.gz" -C "$work/make" --exclude debian "$name-$upstream"
  echo "3.0 (quilt)" >"$tree/debian/source/format"
  cat >"$tree/debian/control" <<CONTROL
Source: $name
Maintainer: Test <test@example.invalid>

Package: $name-dummy
Architecture: all
Description: stand-in
CONTROL
  cat >"$tree/debian/changelog" <<CHANGELOG
$name ($upstream-1) unstable; urgency=medium

  * Stand-in.

 -- Test <test@example.invalid>  Thu, 01 Jan 2026 00:00:00 +0000
CHANGELOG
  printf -- '--- a/file.txt\n+++ b/file.txt\n@@ -1 +1 @@\n-original text\n+patched text\n' \
    >"$tree/debian/patches/change.patch"
  echo change.patch >"$tree/debian/patches/series"
  (cd "$work/make" && dpkg-source -b "$name-$upstream") >/dev/null 2>&1 ||
    { echo "FAIL: the stand-in source $name could not be made" >&2; exit 1; }
  if [ "$kind" = broken ]; then
    # The patch made to expect other text, and the .dsc's sums made to match the new tarball.
    local debian=${name}_$upstream-1.debian.tar.xz
    mkdir "$work/make/redo"
    tar -xf "$work/make/$debian" -C "$work/make/redo"
    sed -i 's/^-original text/-text that is not there/' "$work/make/redo/debian/patches/change.patch"
    tar -cJf "$work/make/$debian" -C "$work/make/redo" debian
    python3 - "$work/make/${name}_$upstream-1.dsc" "$work/make/$debian" <<'PY'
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
  mv "$work/make/${name}_$upstream"* "$out/"
}

# TARGET SPOILT HOW [LIBEPOXY_UPSTREAM]: a repository in $work/repo with the target's sources,
# SPOILT made HOW: broken, probe (see make_source), tampered (its tarball changed after the index
# was made), missing (not there), unserved (its packaging tarball removed after the index was made).
make_repository() {
  local target=$1 spoilt=$2 how=$3 epoxy=${4:-1.0} repo=$work/repo source upstream
  local list="libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image"
  [ "$target" = windows ] && list+=" libepoxy googletest"
  rm -rf "$repo"
  mkdir -p "$repo"
  for source in $list; do
    upstream=1.0
    [ "$source" = libepoxy ] && upstream=$epoxy
    if [ "$source" != "$spoilt" ]; then
      make_source "$source" "$repo" "" "$upstream"
    elif [ "$how" = broken ] || [ "$how" = probe ]; then
      make_source "$source" "$repo" "$how" "$upstream"
    elif [ "$how" != missing ]; then
      make_source "$source" "$repo" "" "$upstream"
    fi
  done
  (cd "$repo" && dpkg-scansources . >Sources 2>/dev/null)
  if [ "$how" = tampered ]; then echo "something else" | gzip >"$repo/${spoilt}_1.0.orig.tar.gz"; fi
  if [ "$how" = unserved ]; then rm "$repo/${spoilt}_$epoxy-1.debian.tar.xz"; fi
  chmod -R a+rX "$repo"
}

# A private apt configuration reading the repository at URI, for every later apt call of this
# script and of the builder it starts.
use_repository() {
  rm -rf "$work/apt"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
  echo "deb-src [trusted=yes] $1 ./" >"$work/apt/sources.list"
  cat >"$work/apt/apt.conf" <<CONF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/parts/";
Dir::State::Lists "$work/apt/lists/";
Dir::Cache "$work/apt/cache/";
CONF
  export APT_CONFIG=$work/apt/apt.conf
  apt-get update -qq >/dev/null 2>&1 || { echo "FAIL: apt-get update on $1" >&2; exit 1; }
}

failed=0
# NAME TARGET EXPECTED...: the builder on a fresh cache (mode $CACHE_MODE, else 755) must stop,
# its output must hold every EXPECTED line part, and nothing may be built or left behind.
run_case() {
  local name=$1 target=$2 status=0 expect why=""
  shift 2
  rm -rf "$work/cache"
  mkdir -p "$work/cache"
  chmod "${CACHE_MODE:-755}" "$work/cache"
  PUCHIMERAN_CACHE=$work/cache bash "$libs" "$target" >"$work/out" 2>&1 || status=$?
  for expect in "$@"; do
    grep -qF -- "$expect" "$work/out" || { why="the output lacks \"$expect\""; break; }
  done
  [ $status -ne 0 ] || why="the script went on"
  if [ -z "$why" ] && { grep -qE "^  [a-z0-9-]+ built" "$work/out" ||
    [ -n "$(find "$work/cache" -name .complete -o -name 'work-*')" ]; }; then
    why="something was built or left behind"
  fi
  if [ -z "$why" ]; then
    echo "ok: $name"
    return
  fi
  echo "FAIL: $name: $why" >&2
  sed 's/^/  | /' "$work/out" >&2
  failed=1
}

# name | source to spoil | how | what the output must hold (apt's or dpkg-source's message)
cases=(
  "a tarball that does not match the signed index|freetype|tampered|Hash Sum mismatch"
  "a Debian patch that does not apply|libsdl2-ttf|broken|dpkg-source: error"
  "a source the index does not have|libsdl2-image|missing|Unable to find a source package for libsdl2-image"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name spoilt how expect <<<"$case"
  make_repository web "$spoilt" "$how"
  use_repository "file:$work/repo"
  run_case "$name" web "$expect" "debian-libs: " "$spoilt"
done

make_repository web none none
use_repository "file:$work/repo"
for mode in 777 775; do
  CACHE_MODE=$mode run_case "a cache folder of mode $mode" web "others can write into $work/cache (mode $mode)"
done
if [ "$(id -u)" = 0 ]; then
  make_repository web libsdl2 probe
  use_repository "file:$work/repo"
  run_case "a second user while the sources are configured" web "probe: another user could not reach the sources"
else
  echo "skipped: a second user while the sources are configured (needs root to be another user)"
fi

# The libepoxy exception, on a local HTTP mirror (a missing file is a 404 there, as on Debian's).
if ! dpkg-query -W gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev >/dev/null 2>&1; then
  echo "skipped: the libepoxy exception (needs the mingw-w64 compilers)"
  exit $failed
fi
mirror=$work/mirror
mkdir -p "$mirror"
python3 - "$mirror" >"$work/port" 2>/dev/null <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
PY
server=$!
for _ in $(seq 600); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "FAIL: the local HTTP mirror did not start" >&2; exit 1; }
# name | libepoxy's upstream version | what the output must hold
epoxy_cases=(
  "libepoxy 1.5.10-1 without its packaging tarball: its .dsc's upstream tarball|1.5.10|debian-libs: libepoxy 1.5.10-1: the mirror does not serve its packaging tarball (404); built from its upstream tarball libepoxy_1.5.10.orig.tar.gz"
  "libepoxy 1.5.11-1 without its packaging tarball: refused|1.5.11|debian-libs: the Debian source package libepoxy 1.5.11-1"
)
for case in "${epoxy_cases[@]}"; do
  IFS='|' read -r name epoxy expect <<<"$case"
  make_repository windows libepoxy unserved "$epoxy"
  rm -rf "$mirror"
  mv "$work/repo" "$mirror"
  use_repository "http://127.0.0.1:$(cat "$work/port")/"
  run_case "$name" windows "$expect" "404"
done
exit $failed
