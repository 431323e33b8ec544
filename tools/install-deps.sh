#!/usr/bin/env bash
# Installs the Debian packages the game needs: `play` to build and run it, `test` for the test
# suite and benchmarks as well, `web` for the browser build. Quick when everything is there
# already. Needs root to install; without root it names what is missing and stops.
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

# The browser build (tools/build-web.sh) and its test in headless Chromium; dpkg-dev unpacks
# the Debian source packages the browser's libraries are built from.
web_packages=(emscripten fonttools dpkg-dev chromium)

packages=("${play_packages[@]}")
if [ "${1:-play}" = test ]; then packages+=("${test_packages[@]}" "${web_packages[@]}"); fi
if [ "${1:-play}" = web ]; then packages+=("${web_packages[@]}"); fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root:  apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=900 update -qq
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
