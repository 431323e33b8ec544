#!/usr/bin/env bash
# Cross-builds the libraries of the Windows release (SDL2, FreeType, SDL2_ttf, SDL2_mixer,
# SDL2_image, libepoxy, and GoogleTest for the test programs) as static x86_64 mingw-w64
# libraries from Debian's own source packages, with GLM's headers beside them. They go into a
# prefix outside the repository, named after the source versions, so a second run finds them and
# only prints the prefix. Usage: windows-libs.sh  (prints the prefix on its last line)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)

# Source package -> what to build. A change to the build options below needs a new recipe
# number, so that the cached prefix is rebuilt.
recipe=1
sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image libepoxy googletest)

# The versions apt-get source would fetch, read from the names of their .dsc files.
versions=()
for source in "${sources[@]}"; do
  dsc=$(apt-get source --print-uris "$source" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2 }')
  if [ -z "$dsc" ]; then
    echo "windows-libs: no source package $source (is there a deb-src entry?)" >&2
    exit 1
  fi
  versions+=("${dsc%.dsc}")
done
key=$(IFS=+; echo "${versions[*]}")
cache=${PUCHIMERAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/puchimeran}
prefix=$cache/windows-x64-r$recipe-$key

# pkg-config files for what the game links, as a static link needs them: SDL2's without its
# SDL_main entry (the game has its own main and picks the window subsystem itself), and the
# add-on libraries', which their CMake builds install only on some systems. Quick and the same
# every time, so it also runs on a cached prefix.
write_pkg_config_files() {
  local dir=$prefix/lib/pkgconfig name requires
  sed -i -e 's/ *-lmingw32 -mwindows -lSDL2main//g' -e 's/ *-Dmain=SDL_main//' "$dir/sdl2.pc"
  for name in SDL2_ttf SDL2_mixer SDL2_image; do
    requires=sdl2
    [ $name = SDL2_ttf ] && requires="sdl2 freetype2"
    cat >"$dir/$name.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name, static, for Windows
Version: 0
Requires: $requires
Libs: -L\${libdir} -l$name
Cflags: -I\${includedir}/SDL2
PC
  done
}

if [ -f "$prefix/.complete" ]; then
  write_pkg_config_files
  echo "$prefix"
  exit 0
fi

echo "Building the Windows libraries from Debian sources into $prefix" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix" "$work/src"
cd "$work/src"
# apt-get source can fail on a Debian patch tarball while every upstream tarball arrived: the
# upstream (.orig) tarballs are all that is used, so those are what is checked.
apt-get source --download-only "${sources[@]}" >"$work/apt-source.log" 2>&1 || true
for source in "${sources[@]}"; do
  orig=$(ls "$source"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1 || true)
  if [ -z "$orig" ]; then
    cat "$work/apt-source.log" >&2
    echo "windows-libs: the source of $source did not arrive" >&2
    exit 1
  fi
  mkdir -p "$work/$source"
  tar -xf "$orig" -C "$work/$source" --strip-components=1
done

host=x86_64-w64-mingw32
toolchain=$top/platform/windows/mingw-w64-x86_64.cmake
jobs=$(nproc)
cmake_build() {  # SOURCE [CMAKE OPTIONS...]
  local source=$1
  shift
  cmake -S "$work/$source" -B "$work/build-$source" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPUCHIMERAN_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$source.log" 2>&1 ||
    { cat "$work/$source.log" >&2; exit 1; }
  cmake --build "$work/build-$source" -j "$jobs" >>"$work/$source.log" 2>&1 &&
    cmake --install "$work/build-$source" >>"$work/$source.log" 2>&1 ||
    { tail -50 "$work/$source.log" >&2; exit 1; }
  echo "  $source done" >&2
}

cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# MP3 through the decoder built into SDL2_mixer (no extra library), WAV; nothing else.
cmake_build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF
# Textures: BMP by SDL itself, PNG and JPEG through the stb decoder inside SDL2_image.
cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
cmake_build googletest -Dgtest_disable_pthreads=OFF

# libepoxy: meson, GL through WGL only.
cat >"$work/cross.ini" <<EOF
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkg-config = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
(
  meson setup "$work/build-libepoxy" "$work/libepoxy" --cross-file "$work/cross.ini" \
    --prefix "$prefix" --libdir lib --buildtype release --default-library static \
    -Degl=no -Dglx=no -Dx11=false -Dtests=false -Ddocs=false &&
    ninja -C "$work/build-libepoxy" -j "$jobs" && ninja -C "$work/build-libepoxy" install
) >"$work/libepoxy.log" 2>&1 || { tail -50 "$work/libepoxy.log" >&2; exit 1; }
echo "  libepoxy done" >&2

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

# The licence texts of what goes into the game's .exe.
mkdir -p "$prefix/licenses"
cp "$work/libsdl2/LICENSE.txt" "$prefix/licenses/SDL2.txt"
cp "$work/libsdl2-ttf/LICENSE.txt" "$prefix/licenses/SDL2_ttf.txt"
cp "$work/libsdl2-mixer/LICENSE.txt" "$prefix/licenses/SDL2_mixer.txt"
cp "$work/libsdl2-image/LICENSE.txt" "$prefix/licenses/SDL2_image.txt"
cp "$work/freetype/docs/FTL.TXT" "$prefix/licenses/FreeType.txt"
cp "$work/libepoxy/COPYING" "$prefix/licenses/libepoxy.txt"
printf '%s\n' "${versions[@]}" >"$prefix/debian-sources.txt"
write_pkg_config_files
touch "$prefix/.complete"
echo "$prefix"
