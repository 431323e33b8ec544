#!/usr/bin/env bash
# Installs the Debian packages the game needs: `play` to build and run it, `test` for the test
# suite and benchmarks as well. Quick when everything is there already. Needs root to install;
# without root it names what is missing and stops.
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev libglm-dev libfontconfig-dev
  fonts-ipafont-gothic libgl1-mesa-dri libglx-mesa0
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  clang libclang-rt-14-dev
)
# Installing on Linux desktops: checking the desktop entry and metainfo, the Debian package
# (CPack's dependency search uses dpkg-shlibdeps and file), lintian, remaking the icon, and a
# small window manager for the full-screen window test.
linux_packages=(
  desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin evilwm
)

packages=("${play_packages[@]}")
if [ "${1:-play}" = test ]; then packages+=("${test_packages[@]}"); fi
if [ "${1:-play}" = test ]; then packages+=("${linux_packages[@]}"); fi
mode=${1:-play}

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
