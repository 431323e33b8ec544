#!/usr/bin/env bash
# Builds the Debian package build-package/puchimeran_<version>_<arch>.deb: a Release build for
# prefix /usr with Debian's hardening flags, packed by CPack's DEB generator, its run-time
# dependencies worked out by dpkg-shlibdeps from the libraries the game links. Then lintian
# looks it over (errors fail the script). Needs the packages of `tools/lib/install-deps.sh test`.
#   apt-get install ./build-package/puchimeran_<version>_amd64.deb    installs it
#   apt-get remove puchimeran                                         removes it again
# With --arch arm64 it cross-builds the package for Linux arm64 (64-bit ARM) instead, in
# build-package-arm64/, against Debian's arm64 libraries (installed when missing, as root, by
# `tools/lib/install-deps.sh arm64`; see platform/linux/build.cmake).
# Its last line names the package: `made: PATH`.
# The package is the same bytes on every build of the same commit: file times from
# tools/lib/source-date.sh, no build folder in the program (see CMakeLists.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# CPack gives the folders it makes, and the package's own members, the modes the umask leaves;
# as dpkg-buildpackage does, the package is built with umask 022 whatever the caller's.
umask 022
SOURCE_DATE_EPOCH=$(bash "$top/tools/lib/source-date.sh")
export SOURCE_DATE_EPOCH
native=$(dpkg --print-architecture)
arch=$native
case "${1:-}" in
  "") ;;
  --arch) arch=${2:?"--arch needs an architecture: $native or arm64"} ;;
  *) echo "package-deb.sh: unknown argument '$1' (usage: package-deb.sh [--arch $native|arm64])" >&2; exit 2 ;;
esac
cross=()
if [ "$arch" = "$native" ]; then
  build="$top/build-package"
elif [ "$arch" = arm64 ]; then
  build="$top/build-package-arm64"
  bash "$top/tools/lib/install-deps.sh" arm64
  cross=(-DCMAKE_TOOLCHAIN_FILE="$top/platform/linux/aarch64-linux-gnu.cmake")
  # dpkg-buildflags and dpkg-shlibdeps (run by CPack) work for the architecture named here:
  # Debian's flags for arm64, and the arm64 libraries with their symbols files.
  export DEB_HOST_ARCH=arm64
else
  echo "package-deb.sh: no cross build for '$arch' (this machine is $native; arm64 can be cross-built)" >&2
  exit 2
fi

echo "== configuring $build (Release for $arch, prefix /usr, the program in /usr/games)"
# The compiler and linker flags Debian builds its packages with (stack protector, fortified
# string functions, position-independent code, relocations read-only and bound at start), for
# the architecture built for.
# dpkg-buildflags maps the folder it runs in to "." in the debugging information
# (-ffile-prefix-map): run from the source folder, the flags are the same from wherever this
# script is started, so a second run does not build everything again.
eval "$(cd "$top" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Debian keeps the programs of its games in /usr/games (the data stays in /usr/share/puchimeran).
cmake -S "$top" -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games -DPUCHIMERAN_TESTS=OFF -DPUCHIMERAN_BENCH=OFF \
  -DPUCHIMERAN_DEBIAN_PACKAGE=ON -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch" \
  -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null

echo "== building the game"
cmake --build "$build" -j "$(nproc)"

echo "== packing with CPack (dpkg-shlibdeps works out the dependencies)"
# The music's file name is UTF-8, and CPack's archive writer reads names through the locale: in a
# bare environment (no LANG) it cannot even find that file.
(cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
package=$build/puchimeran_${version}_$arch.deb
[ -f "$package" ] || { echo "package-deb.sh: CPack made no $package" >&2; exit 1; }
echo "package: $package ($(du -k "$package" | cut -f1) KiB)"
dpkg-deb --field "$package" Package Version Architecture Depends Recommends

echo "== lintian"
lintian --fail-on error --info "$package"
echo "lintian: no errors"
echo "made: $package"
