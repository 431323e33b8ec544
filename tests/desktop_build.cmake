# The desktop build's tests (included by tests/CMakeLists.txt; CMAKE_CURRENT_SOURCE_DIR is tests/).

# ---- Test programs -------------------------------------------------------------------------------

include(gl/tests.cmake)
include(desktop/tests.cmake)
include(fuzz/tests.cmake)
include(web/native.cmake)

# ---- Tests ---------------------------------------------------------------------------------------
#
# Labels say what a test needs: unit (nothing), window (a display: Xvfb, started by the test),
# install and package (the Debian tools), windows (Wine), web (emscripten and Chromium), arm64
# (the arm64 cross compilers and libraries, qemu-user), fuzz.
# Tests that show a window or play in a browser take turns (the lock "display"; the sanitized
# build's window tests have a lock of their own, "asan.display"): they check what they see against
# the clock, and one such test of each build at a time keeps them well fed.

include(replay/tests.cmake)

# The sanitizers' settings: halt on the first report (a test that trips one fails), leaks
# checked, system libraries' own leaks ignored (support/lsan.supp), UBSan with a stack.
set(SANITIZE_ENV
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# This build's own tests.
if(PUCHIMERAN_SANITIZE)
  puchimeran_desktop_tests("" ${CMAKE_BINARY_DIR} "${SANITIZE_ENV}" "" "${PUCHIMERAN_FUZZ}")
else()
  puchimeran_desktop_tests("" ${CMAKE_BINARY_DIR} "" "" OFF)
endif()

include(web/native_tests.cmake)
include(package/tests.cmake)
include(setup/tests.cmake)
include(server/tests.cmake)

# ---- The whole suite -----------------------------------------------------------------------------
#
# With PUCHIMERAN_SUITE (tools/test.sh turns it on), this build's ctest also builds and tests
# the other builds of the game, each built by a setup test at the lowest priority so that the
# builds use the processor time the window tests leave (they mostly wait for what they see):
#   asan.*     the desktop build again, by clang with AddressSanitizer and
#              UndefinedBehaviorSanitizer, and the model loader under libFuzzer for a minute
#              and the replay reader for half a minute (build-sanitize/,
#              tools/lib/build-sanitized.sh);
#   windows.*  the Windows zip and test programs (build-windows/, tools/build-windows.sh) under
#              Wine;
#   web.*      the browser build (build-web/, tools/build-web.sh) in headless Chromium;
#   arm64.*    the Linux arm64 build (build-arm64/, tools/build-arm64.sh) under qemu-user;
#   package.*  the Debian packages for this machine and for arm64 (build-package/ and
#              build-package-arm64/, tools/package-deb.sh) and lintian.
# One ctest run thus counts every test of the suite.
option(PUCHIMERAN_SUITE "Register the sanitized, Windows, browser, arm64, package and fuzzing tests" OFF)
if(PUCHIMERAN_SUITE)
  # Builds start first (asan, then the package; Windows; the browser): this build's tests fill the
  # other places meanwhile.
  set(BUILD_COST 1000)

  include(desktop/suite.cmake)  # asan.*
  include(wine/suite.cmake)     # windows.*
  include(web/suite.cmake)      # web.*
  include(arm64/suite.cmake)    # arm64.*
  include(package/suite.cmake)  # package.*
  include(release/suite.cmake)  # reproducible.*
endif()
