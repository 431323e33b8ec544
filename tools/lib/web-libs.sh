#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, SDL2_ttf, SDL2_mixer with its
# built-in MP3 decoder, SDL2_image with its built-in PNG/JPEG decoder) from Debian's own source
# packages with emscripten, into a prefix outside the repository keyed by the source versions.
# A second run finds the finished prefix and does nothing. Prints the prefix on its last line.
set -euo pipefail

sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image)
# Part of the prefix's key with the source versions: raise it when the build options below change.
recipe=1

export NODE_PATH=/usr/share/nodejs        # emscripten's JavaScript tools need Debian's acorn
export EMSDK_PYTHON=/usr/bin/python3

# apt-get source needs a deb-src entry: tools/lib/install-deps.sh (run by tools/build-web.sh first)
# adds one mirroring the system's own deb entries.
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}
key=""
for name in "${sources[@]}"; do
  version=$(source_version "$name")
  if [ -z "$version" ]; then
    [ "$(id -u)" -eq 0 ] && apt-get -o DPkg::Lock::Timeout=900 update -qq
    version=$(source_version "$name")
  fi
  [ -n "$version" ] || { echo "build-web-libs: no source package $name" >&2; exit 1; }
  key+="$name-${version//[^A-Za-z0-9.+~-]/_}_"
done
emversion=$(dpkg-query -W -f='${Version}' emscripten)
key+="emscripten-${emversion//[^A-Za-z0-9.+~-]/_}_recipe-$recipe"
cache=${PUCHIMERAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/puchimeran}
prefix=$cache/web-libs-$(printf '%s' "$key" | sha1sum | cut -c1-12)

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "build-web-libs: building into $prefix ($key)" >&2
# An interrupted run leaves its work folder: the libraries it finished are kept.
mkdir -p "$prefix.work"
cd "$prefix.work"
for name in "${sources[@]}"; do
  [ -f "$name.fetched" ] && continue
  apt-get source -qq "$name" >/dev/null 2>"$name.apt.log" || true
  touch "$name.fetched"
done
# apt-get source may complain (unsigned, sandbox) yet have unpacked: check the folders.
dir_of() {
  local dir
  dir=$(find . -maxdepth 1 -type d -name "$1" | head -1)
  [ -n "$dir" ] || { echo "build-web-libs: source of $1 not unpacked:" >&2; cat ./*.apt.log >&2; exit 1; }
  echo "$dir"
}
sdl2=$(dir_of 'libsdl2-[0-9]*')
freetype=$(dir_of 'freetype-[0-9]*')
ttf=$(dir_of 'libsdl2-ttf-[0-9]*')
mixer=$(dir_of 'libsdl2-mixer-[0-9]*')
image=$(dir_of 'libsdl2-image-[0-9]*')

jobs=$(nproc)
common=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
build() {  # folder, cmake options...
  local dir=$1
  shift
  [ -f "$dir.installed" ] && return
  echo "build-web-libs: $dir" >&2
  emcmake cmake -S "$dir" -B "$dir/build-em" "${common[@]}" "$@" >"$dir.configure.log" 2>&1 ||
    { tail -40 "$dir.configure.log" >&2; exit 1; }
  cmake --build "$dir/build-em" -j "$jobs" >"$dir.build.log" 2>&1 ||
    { tail -40 "$dir.build.log" >&2; exit 1; }
  cmake --install "$dir/build-em" >/dev/null
  touch "$dir.installed"
}

build "$sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build "$freetype" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# Music: MP3 through the library's own decoder; no other format needs a library.
build "$mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
# Textures: BMP, TGA and the other formats that need no library, PNG and JPEG through the
# library's own decoder.
build "$image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF

echo "$key" >"$prefix/.complete"
cd "$cache"
rm -rf "$prefix.work"
echo "$prefix"
