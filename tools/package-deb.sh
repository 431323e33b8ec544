#!/usr/bin/env bash
# Builds the Debian package build-package/puchimeran_<version>_<arch>.deb: a Release build for
# prefix /usr with Debian's hardening flags, packed by CPack's DEB generator, its run-time
# dependencies worked out by dpkg-shlibdeps from the libraries the game links. Then lintian
# looks it over (errors fail the script). Needs the packages of `tools/lib/install-deps.sh test`.
#   apt-get install ./build-package/puchimeran_<version>_amd64.deb    installs it
#   apt-get remove puchimeran                                         removes it again
# The package is the same bytes on every build of the same commit: file times from
# tools/lib/source-date.sh, no build folder in the program (see CMakeLists.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-package"
cd "$top"
# CPack gives the folders it makes, and the package's own members, the modes the umask leaves;
# as dpkg-buildpackage does, the package is built with umask 022 whatever the caller's.
umask 022
SOURCE_DATE_EPOCH=$(bash "$top/tools/lib/source-date.sh")
export SOURCE_DATE_EPOCH

echo "== configuring $build (Release, prefix /usr, the program in /usr/games)"
# The compiler and linker flags Debian builds its packages with (stack protector, fortified
# string functions, position-independent code, relocations read-only and bound at start).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# Debian keeps the programs of its games in /usr/games (the data stays in /usr/share/puchimeran).
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games -DPUCHIMERAN_TESTS=OFF -DPUCHIMERAN_BENCH=OFF \
  -DPUCHIMERAN_DEBIAN_PACKAGE=ON -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null

echo "== building the game"
cmake --build "$build" -j "$(nproc)"

echo "== packing with CPack (dpkg-shlibdeps works out the dependencies)"
# The music's file name is UTF-8, and CPack's archive writer reads names through the locale: in a
# bare environment (no LANG) it cannot even find that file.
(cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
package=$(ls -t "$build"/puchimeran_*.deb | head -n 1)
echo "package: $package ($(du -k "$package" | cut -f1) KiB)"
dpkg-deb --field "$package" Package Version Architecture Depends Recommends

echo "== lintian"
lintian --fail-on error --info "$package"
echo "lintian: no errors"
