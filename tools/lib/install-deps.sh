#!/usr/bin/env bash
# Installs the Debian packages the game needs: `play` to build and run it, `test` for the test
# suite and benchmarks as well, `windows` / `windows-test` for the Windows release and its tests,
# `web` for the browser build, `release` for tools/release.sh. Quick when everything is there
# already. Needs root to install; without root it names what is missing and stops.
# Usage: install-deps.sh [MODE] (play when none)
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev libglm-dev libfontconfig-dev
  fonts-ipafont-gothic libgl1-mesa-dri libglx-mesa0
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  clang libclang-rt-14-dev git
)
# Installing on Linux desktops: checking the desktop entry and metainfo, the Debian package
# (CPack's dependency search uses dpkg-shlibdeps and file), lintian, remaking the icon, and a
# small window manager for the full-screen window test.
linux_packages=(
  desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin evilwm
)

# The Windows release (tools/build-windows.sh): the mingw-w64 cross compilers, the build tools of
# the libraries cross-built from Debian's sources (those sources need a deb-src entry, added
# below, and dpkg-dev, whose dpkg-source unpacks them with Debian's patches), the free Japanese
# Gothic font shipped in the zip, and Python to write the zip.
windows_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  cmake ninja-build meson pkg-config dpkg-dev libglm-dev fonts-ipafont-gothic python3)
# Running the Windows build in the tests: Wine (64-bit) on Xvfb.
windows_test_packages=(wine wine64 unzip g++ libx11-dev xvfb xauth xdotool x11-utils imagemagick)

# The browser build (tools/build-web.sh) and its test in headless Chromium (driven by Node.js,
# which emscripten brings); dpkg-dev unpacks the Debian source packages the browser's libraries
# are built from.
web_packages=(emscripten fonttools dpkg-dev chromium)

# A release (tools/release.sh): the Debian package, the Windows zip and the web site, from a
# source archive made by git.
release_packages=(git dpkg-dev file lintian emscripten fonttools)

packages=("${play_packages[@]}")
mode=${1:-play}
case "$mode" in
  test) packages+=("${test_packages[@]}" "${linux_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}"
        "${web_packages[@]}") ;;
  web) packages+=("${web_packages[@]}") ;;
  release) packages+=("${release_packages[@]}" "${windows_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  windows-test) packages=("${windows_packages[@]}" "${windows_test_packages[@]}") ;;
  play) ;;
  *)
    echo "install-deps.sh: unknown mode '$mode' (play, test, windows, windows-test, web or release)" >&2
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

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "Debian packages for $mode: all ${#packages[@]} installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root:  apt-get install ${missing[*]}" >&2
  exit 1
fi

# On a new machine this takes a few minutes: apt's own lines show each package as it is
# fetched, unpacked and set up.
echo "Installing ${#missing[@]} Debian packages for $mode: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
echo "-- apt-get update (reading the package lists)"
apt-get -o DPkg::Lock::Timeout=900 update -q
echo "-- apt-get install (download, unpack, set up)"
apt-get -o DPkg::Lock::Timeout=900 -o Dpkg::Progress-Fancy=0 install -y -q --no-install-recommends \
  "${missing[@]}"
echo "Debian packages for $mode: done"
