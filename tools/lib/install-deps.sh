#!/usr/bin/env bash
# Installs the Debian packages the game needs: `play` to build and run it, `test` for the test
# suite and benchmarks as well, `windows` / `windows-test` for the Windows release and its tests,
# `web` for the browser build, `arm64` for the Linux arm64 build, its tests and its package,
# `load` for tools/load-test.sh, `release` for tools/release.sh, `server` for the score server
# (server/, tools/score-server.sh). Quick when everything is there
# already. Needs root to install; without root it names what is missing and stops.
# Usage: install-deps.sh [MODE] (play when none)
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev libglm-dev libfontconfig-dev
  fonts-ipafont-gothic libgl1-mesa-dri libglx-mesa0
)
# (sox, with its MP3 reader, measures the music's level in the music test; python3 runs the game
# on a pseudo-terminal.)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  clang libclang-rt-14-dev git clang-format shellcheck sox libsox-fmt-mp3 python3
)
# Installing on Linux desktops: checking the desktop entry and metainfo, the Debian package
# (CPack's dependency search uses dpkg-shlibdeps and file), lintian, remaking the icon, a small
# window manager for the full-screen window test, and the desktop's file types database that the
# replay type goes into, and GIO's gio to ask it what a file is.
linux_packages=(
  desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin evilwm shared-mime-info libglib2.0-bin
)

# The Windows release (tools/build-windows.sh): the mingw-w64 cross compilers, the build tools of
# the libraries cross-built from Debian's sources (those sources need a deb-src entry, added
# below, and dpkg-dev, whose dpkg-source unpacks them with Debian's patches), the free Japanese
# Gothic font shipped in the zip, Python to write the zip, and NSIS (makensis) for the installer.
windows_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  cmake ninja-build meson pkg-config dpkg-dev libglm-dev fonts-ipafont-gothic python3 nsis)
# Running the Windows build in the tests: Wine (64-bit) on Xvfb.
windows_test_packages=(wine wine64 unzip g++ libx11-dev xvfb xauth xdotool x11-utils imagemagick)

# The browser build (tools/build-web.sh) and its test in headless Chromium (driven by Node.js,
# which emscripten brings); dpkg-dev unpacks the Debian source packages the browser's libraries
# are built from; brotli (and gzip, always there) make the site's compressed copies.
web_packages=(emscripten fonttools dpkg-dev chromium brotli)

# The Linux arm64 build (tools/build-arm64.sh, tools/package-deb.sh --arch arm64): Debian's cross
# compilers, qemu-user to run the arm64 programs in the tests, and the arm64 libraries installed
# beside the machine's own (multiarch; the arm64 architecture is added to dpkg below). SDL2_mixer
# is the one exception: its arm64 development package cannot always be installed beside the
# machine's own, so the arm64 library comes with the machine's header (see
# platform/linux/build.cmake). The package needs dpkg-dev, file and lintian.
arm64_packages=(crossbuild-essential-arm64 qemu-user-static cmake pkg-config libglm-dev libsdl2-mixer-dev
  fonts-ipafont-gothic dpkg-dev file lintian
  libsdl2-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-image-dev:arm64 libepoxy-dev:arm64 libfontconfig-dev:arm64
  libx11-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libsdl2-mixer-2.0-0:arm64)

# The tests that watch the game, run again and again under load (tools/load-test.sh).
load_packages=(stress-ng)

# The score server (server/): its HTTP, PostgreSQL and JSON libraries and PostgreSQL 15 itself,
# which its tests and tools/score-server.sh start in a private folder; the page's test needs
# Chromium.
server_packages=(libcpp-httplib-dev libpqxx-dev nlohmann-json3-dev postgresql-15)

# A release (tools/release.sh): the Debian package, the Windows zip and the web site, from a
# source archive made by git. The arm64 package's build installs its own (mode arm64).
release_packages=(git dpkg-dev file lintian emscripten fonttools brotli)

packages=("${play_packages[@]}")
mode=${1:-play}
case "$mode" in
  test) packages+=("${test_packages[@]}" "${linux_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}"
        "${web_packages[@]}" "${arm64_packages[@]}" "${server_packages[@]}") ;;
  server) packages+=("${server_packages[@]}") ;;
  web) packages+=("${web_packages[@]}") ;;
  arm64) packages=("${arm64_packages[@]}") ;;
  load) packages=("${load_packages[@]}") ;;
  release) packages+=("${release_packages[@]}" "${windows_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  windows-test) packages=("${windows_packages[@]}" "${windows_test_packages[@]}") ;;
  play) ;;
  *)
    echo "install-deps.sh: unknown mode '$mode' (play, test, windows, windows-test, web, arm64, load, release or server)" >&2
    exit 2 ;;
esac

# The Windows and browser libraries are built from Debian's source packages: when no apt source
# has a deb-src entry yet, one is added for every deb entry, in the same form and with the same
# options. The new files are made in a folder of their own and read by apt beside the existing
# sources before they go into place; if apt-get update then fails, they are taken out again.
need_deb_src=0
case "$mode" in test | windows* | web | release) need_deb_src=1 ;; esac
eval "$(apt-config shell source_list Dir::Etc::SourceList/f source_parts Dir::Etc::SourceParts/d)"
apt_sources=("$source_list" "$source_parts"*.list "$source_parts"*.sources)
if [ $need_deb_src = 1 ] && ! grep -qsE '^[[:space:]]*(deb-src|Types:.*deb-src)' "${apt_sources[@]}"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "No deb-src entry in the apt sources: add one as root (see tools/lib/install-deps.sh)" >&2
    exit 1
  fi
  made=$(mktemp -d)
  trap 'rm -rf "$made"' EXIT
  bash "$(dirname "$0")/deb-src-entries.sh" "$made" "${apt_sources[@]}"
  if [ -z "$(ls -A "$made")" ]; then
    echo "No deb entry in the apt sources to make a deb-src entry from: add a deb-src entry for" \
      "Debian's archive by hand ($source_parts)" >&2
    exit 1
  fi
  # apt reads the new entries beside copies of the existing ones: a conflict stops here.
  mkdir "$made/parts"
  for existing in "$source_parts"*.list "$source_parts"*.sources; do
    [ -e "$existing" ] && cp -p "$existing" "$made/parts/"
  done
  cp "$made"/puchimeran-deb-src.* "$made/parts/"
  if ! apt-get -o Dir::Etc::SourceParts="$made/parts" indextargets >/dev/null 2>"$made/apt.err" ||
    [ -s "$made/apt.err" ]; then
    cat "$made/apt.err" >&2
    echo "apt does not accept the deb-src entries made from the sources; nothing was changed:" >&2
    cat "$made"/puchimeran-deb-src.* >&2
    exit 1
  fi
  added=()
  for new in "$made"/puchimeran-deb-src.*; do
    mv "$new" "$source_parts"
    added+=("$source_parts$(basename "$new")")
  done
  if ! apt-get -o DPkg::Lock::Timeout=900 update -qq; then
    rm -f "${added[@]}"
    echo "apt-get update failed with the new deb-src entries; they were taken out again: ${added[*]}" >&2
    exit 1
  fi
  echo "Added deb-src entries: ${added[*]}"
fi

# A package counts as installed for the architecture it names (libsdl2-dev:arm64), else for the
# machine's own or for all; a library installed for both (libsdl2-dev and libsdl2-dev:arm64) is
# listed once for each.
native_arch=$(dpkg --print-architecture)
missing=()
for package in "${packages[@]}"; do
  name=${package%%:*}
  arch=${package#"$name"}
  arch=${arch#:}
  dpkg-query -W -f='${Status}|${Architecture}\n' "$name" 2>/dev/null |
    grep -xE "install ok installed\|(${arch:-$native_arch}|all)" >/dev/null || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "Debian packages for $mode: all ${#packages[@]} installed"
  exit 0
fi

# The arm64 libraries need dpkg to know the architecture; apt then reads the arm64 package lists
# of the same sources.
new_arch=
if [[ " ${missing[*]} " == *":arm64 "* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  new_arch=arm64
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing: ${missing[*]}" >&2
  if [ -n "$new_arch" ]; then
    echo "Install them as root:  dpkg --add-architecture $new_arch && apt-get update &&" \
      "apt-get install ${missing[*]}" >&2
  else
    echo "Install them as root:  apt-get install ${missing[*]}" >&2
  fi
  exit 1
fi

# On a new machine this takes a few minutes: apt's own lines show each package as it is
# fetched, unpacked and set up.
echo "Installing ${#missing[@]} Debian packages for $mode: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# If apt-get update cannot read the new architecture's lists (a mirror without arm64), the
# architecture is taken out again and nothing else changes.
if [ -n "$new_arch" ]; then
  dpkg --add-architecture "$new_arch"
  echo "Added the dpkg architecture $new_arch"
fi
echo "-- apt-get update (reading the package lists)"
if ! apt-get -o DPkg::Lock::Timeout=900 update -q; then
  if [ -n "$new_arch" ]; then
    dpkg --remove-architecture "$new_arch"
    echo "apt-get update failed with the architecture $new_arch added; it was taken out again" >&2
  fi
  exit 1
fi
echo "-- apt-get install (download, unpack, set up)"
apt-get -o DPkg::Lock::Timeout=900 -o Dpkg::Progress-Fancy=0 install -y -q --no-install-recommends \
  "${missing[@]}"
echo "Debian packages for $mode: done"
