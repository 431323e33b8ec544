#!/usr/bin/env bash
# Builds the libraries a release links from Debian's own source packages, as static libraries:
#   windows  SDL2, FreeType, SDL2_ttf, SDL2_mixer, SDL2_image, libepoxy and GoogleTest (for the test
#            programs) with mingw-w64 for 64-bit Windows, and GLM's headers beside them;
#   web      SDL2, FreeType, SDL2_ttf, SDL2_mixer and SDL2_image with emscripten.
# Every source comes through `apt-get source`: apt checks each file against Debian's signed index
# and dpkg-source unpacks it with Debian's patches applied. A failure there stops the build with
# apt's own message and a line naming the package.
# The libraries go into a prefix outside the repository ($PUCHIMERAN_CACHE, default
# ~/.cache/puchimeran) keyed by the Debian versions of the sources (revision included), the
# target, the toolchain's package versions and the recipe number below, so a security update or a
# new compiler builds them again. A prefix is used only when it carries the marker written last
# and every file in it is as the list of their checksums written with it says; anything else is
# removed and built from scratch in a fresh work folder.
# Nobody else may change what is built: the cache folder must not be writable by others, the
# work folders are the caller's alone, and as root apt's download user fills a folder of its own
# from which the files are copied into a root-only folder and checked again against the signed
# index before they are unpacked.
# Usage: debian-libs.sh windows|web   (prints the prefix on its last line)
set -euo pipefail
umask 022
top=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "debian-libs: $*" >&2; }
cache_err=$(mktemp)
trap 'rm -f "$cache_err"' EXIT

# A change to the build options below needs a new recipe number, so that cached prefixes go.
recipe=3
target=${1:-}
case "$target" in
  windows)
    sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image libepoxy googletest)
    toolchain=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev) ;;
  web)
    sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image)
    toolchain=(emscripten) ;;
  *)
    echo "usage: debian-libs.sh windows|web" >&2
    exit 2 ;;
esac

# The version apt-get source fetches for each source, revision and epoch included (the .dsc's
# name lacks the epoch: the full version is the one apt-cache lists under that name). One apt
# call for all of them; when it fails, one per source, to name the one apt cannot find.
declare -A version
if ! uris=$(apt-get source --print-uris "${sources[@]}" 2>&1); then
  for source in "${sources[@]}"; do
    apt-get source --print-uris "$source" >/dev/null 2>"$cache_err" && continue
    grep -v '^NOTICE\|^Please use\|^git clone\|^to retrieve\|^Reading' "$cache_err" >&2 || true
    say "no Debian source package $source (is there a deb-src entry? tools/lib/install-deps.sh adds one)"
    exit 1
  done
  printf '%s\n' "$uris" >&2
  say "apt-get source cannot list the sources: ${sources[*]}"
  exit 1
fi
listed=$(apt-cache showsrc --only-source "${sources[@]}" 2>/dev/null || true)
for source in "${sources[@]}"; do
  dsc=$(awk -v s="$source" '$2 ~ "^" s "_[^_]*\\.dsc$" { print $2; exit }' <<<"$uris")
  [ -n "$dsc" ] || { printf '%s\n' "$uris" >&2; say "apt names no .dsc file for $source"; exit 1; }
  plain=${dsc#"${source}_"}
  plain=${plain%.dsc}
  version[$source]=$(awk -v s="$source" -v v="$plain" '
    /^Package: / { package = $2 }
    /^Version: / && package == s { full = $2; sub(/^[0-9]+:/, "", $2); if ($2 == v) { print full; exit } }' <<<"$listed")
  [ -n "${version[$source]}" ] || { say "apt lists no version $plain of $source"; exit 1; }
done

key="target $target"$'\n'"recipe $recipe"$'\n'
for source in "${sources[@]}"; do key+="source $source ${version[$source]}"$'\n'; done
for package in "${toolchain[@]}"; do
  tool_version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) ||
    { say "$package is not installed (tools/lib/install-deps.sh installs it)"; exit 1; }
  key+="toolchain $package $tool_version"$'\n'
done
cache=${PUCHIMERAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/puchimeran}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd -P)
# What is built here ends up in the zip and the page: the cache folder and every folder above it
# must belong to this user or root, and none may be writable by others (a folder above it only
# with the sticky bit, as /tmp), or another user could swap the sources or the libraries.
at=$cache
while :; do
  read -r owner mode <<<"$(stat -c '%u %a' "$at")"
  if [ "$owner" != "$(id -u)" ] && [ "$owner" != 0 ]; then
    say "the cache folder $cache cannot be used: $at belongs to another user (uid $owner); set PUCHIMERAN_CACHE to a folder of your own"
    exit 1
  fi
  if (( (8#$mode & 8#022) != 0 )) && { [ "$at" = "$cache" ] || (( (8#$mode & 8#1000) == 0 )); }; then
    say "the cache folder $cache cannot be used: others can write into $at (mode $mode); make it private (chmod go-w) or set PUCHIMERAN_CACHE to a folder of your own"
    exit 1
  fi
  [ "$at" = / ] && break
  at=$(dirname "$at")
done
name=$target
[ "$target" = windows ] && name=windows-x64
prefix=$cache/$name-$(printf '%s' "$key" | sha256sum | cut -c1-16)

# One build of a prefix at a time; a second caller waits and then finds it finished.
exec 9>"$prefix.lock"
flock 9

# pkg-config files for what the Windows game links, as a static link needs them: SDL2's without
# its SDL_main entry (the game has its own main and picks the window subsystem itself), and the
# add-on libraries', which their CMake builds install only on some systems. Quick and the same
# every time, so it also runs on a cached prefix.
write_windows_pkg_config_files() {
  local dir=$prefix/lib/pkgconfig lib requires
  sed -i -e 's/ *-lmingw32 -mwindows -lSDL2main//g' -e 's/ *-Dmain=SDL_main//' "$dir/sdl2.pc"
  for lib in SDL2_ttf SDL2_mixer SDL2_image; do
    requires=sdl2
    [ $lib = SDL2_ttf ] && requires="sdl2 freetype2"
    cat >"$dir/$lib.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $lib
Description: $lib, static, for Windows
Version: 0
Requires: $requires
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}/SDL2
PC
  done
}

# Every entry of the prefix with its type and, for a file, its SHA-256: written when the prefix is
# finished (.manifest) and compared before a cached prefix is used, so that a file changed, added
# (a licence text the zip would ship, say) or removed since then has it built again.
manifest() {
  (cd "$prefix" && find . -mindepth 1 ! -path ./.complete ! -path ./.manifest -printf '%y %p %l\n' |
    LC_ALL=C sort && find . -type f ! -path ./.complete ! -path ./.manifest -print0 |
    LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$(printf '%s' "$key")" ]; then
  if [ -f "$prefix/.manifest" ] && manifest 2>/dev/null | cmp -s - "$prefix/.manifest"; then
    [ "$target" = windows ] && write_windows_pkg_config_files
    echo "$prefix"
    exit 0
  fi
  say "the cached $target libraries in $prefix differ from what was built there (or carry no list of it): built again"
fi

say "building the $target libraries from Debian's sources into $prefix"
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d "$cache/work-$name.XXXXXX")  # mode 0700: this user's alone
fetched=""
trap 'rm -rf "$work" "$cache_err" $fetched' EXIT

# The SHA-256 that Debian's signed index gives for each file of SOURCE, as apt listed them above
# ("'URI' NAME SIZE SHA256:HEX"), in sha256sum's check format.
index_sums() {
  awk -v s="$1" 'index($2, s "_") == 1 && $4 ~ /^SHA256:/ { print substr($4, 8) "  " $2 }' <<<"$uris"
}

# SOURCE: its files downloaded by apt, which checks each against the signed index as it comes, into
# a new folder only the downloader may write: as root, a folder of apt's own download user (_apt),
# so that what comes from the network is handled without root's rights. The files are then copied
# into fetch/SOURCE in the work folder, which nobody else can reach, and checked against the index
# again there: whatever was done to them in the download folder, what is unpacked and built is
# what the index names. Returns apt's status; its messages are in fetch-SOURCE.log.
fetch() {
  local source=$1 into=$work/fetch/$1 from name status=0
  from=$(mktemp -d "${TMPDIR:-/tmp}/puchimeran-fetch.XXXXXX")
  fetched+=" $from"
  if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$from"; fi
  (cd "$from" && apt-get source --download-only -q "$source=${version[$source]}") \
    >"$work/fetch-$source.log" 2>&1 || status=$?
  mkdir -p "$into" && chmod 700 "$into"
  for name in $(index_sums "$source" | awk '{ print $2 }'); do
    if [ -f "$from/$name" ]; then cp -- "$from/$name" "$into/$name"; fi
  done
  rm -rf "$from"
  if ! (cd "$into" && index_sums "$source" | sha256sum -c --quiet --ignore-missing) >>"$work/fetch-$source.log" 2>&1; then
    grep -i 'FAILED\|sha256sum' "$work/fetch-$source.log" >&2 || true
    say "a file of $source ${version[$source]} no longer matches Debian's signed index after its download: nothing was built"
    exit 1
  fi
  return $status
}

# Debian's mirror here answers 404 for one file: libepoxy 1.5.10-1's packaging tarball (its
# .dsc and the upstream tarball arrive). For that version alone, and only when apt's one failure
# is that 404 while every other file arrived and matches the signed index, the upstream tarball
# the checked .dsc names is unpacked as it stands, once its SHA-256 matches the .dsc's: Debian's
# 1.5.10-1 packaging names no patch to it (its changelog lists none), and debian-patches.txt
# records that the packaging was not there. Any other version, file or failure stops the build
# (returns 1): the mirror is reached over plain HTTP, so a 404 proves nothing about a later
# version's patches. Wherever the mirror serves the tarball, the ordinary path below applies.
unserved_version=1.5.10-1
packaging_unserved() {
  local source=$1 into=$work/fetch/$1 log=$work/fetch-$1.log dsc name sums orig
  [ "$source" = libepoxy ] && [ "${version[$source]}" = "$unserved_version" ] || return 1
  [ "$(grep -cE '^E: Failed to fetch [a-z]+:' "$log")" -eq 1 ] || return 1
  grep -qE "^E: Failed to fetch [a-z]+:[^ ]*/libepoxy_1\.5\.10-1\.debian\.tar\.[a-z]+ +404 " "$log" || return 1
  for name in $(index_sums "$source" | awk '{ print $2 }'); do
    [[ $name == libepoxy_1.5.10-1.debian.tar.* ]] || [ -f "$into/$name" ] || return 1
  done
  dsc=$into/libepoxy_1.5.10-1.dsc
  [ -f "$dsc" ] || return 1
  # The one upstream tarball of the .dsc's Checksums-Sha256, with its sum.
  sums=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
    on && $3 ~ /^libepoxy_1\.5\.10\.orig\.tar\.[a-z0-9]+$/ { print $1 "  " $3 }' "$dsc")
  [ -n "$sums" ] && [ "$(wc -l <<<"$sums")" -eq 1 ] || return 1
  orig=${sums##*  }
  if ! (cd "$into" && sha256sum -c --strict <<<"$sums") >>"$log" 2>&1; then
    say "libepoxy: $orig does not match the SHA-256 its .dsc gives"
    return 1
  fi
  mkdir -p "${dir[$source]}"
  tar -xf "$into/$orig" -C "${dir[$source]}" --strip-components=1 || return 1
  echo "$source: Debian packaging tarball not served by the mirror; upstream tarball $orig as checked against the signed index and the .dsc, no patch" >>"$work/patches.txt"
  say "$source ${version[$source]}: the mirror does not serve its packaging tarball (404); built from its upstream tarball $orig, checked against Debian's signed index and the .dsc's SHA-256 (Debian's packaging of it names no patch)"
}

# Fetch and unpack every source before building anything: a package that fails stops the build
# before a single library is made.
declare -A dir
for source in "${sources[@]}"; do
  upstream=${version[$source]#*:}
  upstream=${upstream%-*}
  dir[$source]=$work/fetch/$source/$source-$upstream
  [ -n "$(index_sums "$source")" ] ||
    { say "apt gives no SHA-256 for the files of $source: nothing was built"; exit 1; }
  status=0
  fetch "$source" || status=$?
  if [ $status -ne 0 ] && packaging_unserved "$source"; then
    continue
  fi
  dsc=$work/fetch/$source/${source}_${version[$source]#*:}.dsc
  if [ $status -eq 0 ] && [ -f "$dsc" ]; then
    (cd "$work/fetch/$source" && dpkg-source -x "$dsc" "${dir[$source]}") >>"$work/fetch-$source.log" 2>&1 ||
      status=$?
  fi
  if [ $status -ne 0 ] || [ ! -d "${dir[$source]}" ]; then
    # apt's and dpkg-source's own lines, without the notice about the packaging's git repository.
    grep -vE '^(NOTICE: |Please use:|git clone |to retrieve the latest|Reading package lists)' \
      "$work/fetch-$source.log" >&2 || true
    say "the Debian source package $source ${version[$source]} could not be fetched, checked and" \
      "unpacked with its patches (status $status): nothing was built"
    exit 1
  fi
  sed -n "s/^dpkg-source: info: applying /$source: /p" "$work/fetch-$source.log" >>"$work/patches.txt"
  echo "  $source ${version[$source]}: $(grep -c "^$source: " "$work/patches.txt" || true) Debian patches applied" >&2
done

jobs=${PUCHIMERAN_JOBS:-2}
# No folder of this machine in the libraries (SDL's assertions, for one, keep their file names):
# the work folder, whose name is random, and the prefix are written as fixed names, so the same
# sources build the same libraries, and so the same game, on every machine.
path_maps="-ffile-prefix-map=$work=/build -ffile-prefix-map=$prefix=/prefix"
export CFLAGS="${CFLAGS:+$CFLAGS }$path_maps" CXXFLAGS="${CXXFLAGS:+$CXXFLAGS }$path_maps"
built() { echo "  $1 built${2:-}" >&2; }
run_logged() {  # LOG COMMAND...: the command's output goes to LOG, shown in part on failure
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || { tail -60 "$log" >&2; say "building $(basename "$log" .log) failed"; exit 1; }
}

# One CMake project: configure (windows: the mingw-w64 toolchain file; web: emcmake), build and
# install. SOURCE [CMAKE OPTIONS...]
cmake_build() {
  local source=$1 log=$work/$1.log start configured
  shift
  start=$(date +%s)
  if [ "$target" = windows ]; then
    run_logged "$log" cmake -S "${dir[$source]}" -B "$work/build-$source" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/platform/windows/mingw-w64-x86_64.cmake" \
      -DPUCHIMERAN_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  else
    run_logged "$log" emcmake cmake -S "${dir[$source]}" -B "$work/build-$source" \
      -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  fi
  configured=$(date +%s)
  run_logged "$log" cmake --build "$work/build-$source" -j "$jobs"
  run_logged "$log" cmake --install "$work/build-$source"
  built "$source" " (configure $((configured - start)) s, build $(($(date +%s) - configured)) s)"
}

if [ "$target" = web ]; then
  source "$top/tools/lib/emscripten-env.sh"
  # SDL2's configure runs emcc for each of several hundred checks. Their answers depend only on
  # the compiler, so they are recorded once per emscripten version and handed to later configures.
  sdl2_checks=()
  emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
  checks=$(bash "$top/tools/lib/sdl2-checks.sh" find "$emscripten_version" "$cache") &&
    sdl2_checks=(-C "$checks")
  [ -n "${sdl2_checks[*]}" ] ||
    say "no recorded SDL2 configure checks for emscripten $emscripten_version: all of them run (several minutes)"
fi

if [ "$target" = windows ]; then
  cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
else
  cmake_build libsdl2 "${sdl2_checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  [ -n "${sdl2_checks[*]}" ] ||
    bash "$top/tools/lib/sdl2-checks.sh" record "$emscripten_version" "$work/build-libsdl2/CMakeCache.txt" \
      >"$cache/sdl2-checks-emscripten-${emscripten_version//[^A-Za-z0-9.+~-]/_}.cmake"
fi
cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# Music: MP3 through the decoder built into SDL2_mixer (no extra library), WAV; nothing else.
cmake_build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
# Textures: BMP, TGA and the other formats that need no library; PNG and JPEG through the stb
# decoder inside SDL2_image.
cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF

if [ "$target" = windows ]; then
  cmake_build googletest -Dgtest_disable_pthreads=OFF

  # libepoxy: meson, GL through WGL only.
  host=x86_64-w64-mingw32
  cat >"$work/cross.ini" <<EOF
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkg-config = 'pkg-config'

[built-in options]
c_args = ['-ffile-prefix-map=$work=/build', '-ffile-prefix-map=$prefix=/prefix']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
  run_logged "$work/libepoxy.log" meson setup "$work/build-libepoxy" "${dir[libepoxy]}" \
    --cross-file "$work/cross.ini" --prefix "$prefix" --libdir lib --buildtype release \
    --default-library static -Degl=no -Dglx=no -Dx11=false -Dtests=false -Ddocs=false
  run_logged "$work/libepoxy.log" ninja -C "$work/build-libepoxy" -j "$jobs"
  run_logged "$work/libepoxy.log" ninja -C "$work/build-libepoxy" install
  built libepoxy

  # GLM is headers only: Debian's serve Windows too.
  cp -r /usr/include/glm "$prefix/include/"
  mkdir -p "$prefix/lib/cmake/glm"
  cat >"$prefix/lib/cmake/glm/glmConfig.cmake" <<EOF
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
set(glm_FOUND TRUE)
EOF
  write_windows_pkg_config_files
fi

# The licence texts of what goes into the program.
mkdir -p "$prefix/licenses"
cp "${dir[libsdl2]}/LICENSE.txt" "$prefix/licenses/SDL2.txt"
cp "${dir[libsdl2-ttf]}/LICENSE.txt" "$prefix/licenses/SDL2_ttf.txt"
cp "${dir[libsdl2-mixer]}/LICENSE.txt" "$prefix/licenses/SDL2_mixer.txt"
cp "${dir[libsdl2-image]}/LICENSE.txt" "$prefix/licenses/SDL2_image.txt"
cp "${dir[freetype]}/docs/FTL.TXT" "$prefix/licenses/FreeType.txt"
[ "$target" = windows ] && cp "${dir[libepoxy]}/COPYING" "$prefix/licenses/libepoxy.txt"

# What the prefix was built from: the Debian source versions, and the Debian patches applied.
for source in "${sources[@]}"; do echo "$source ${version[$source]}"; done >"$prefix/debian-sources.txt"
cp "$work/patches.txt" "$prefix/debian-patches.txt"
manifest >"$prefix/.manifest"
printf '%s' "$key" >"$prefix/.complete"
echo "$prefix"
