# The Linux arm64 build, cross-built with Debian's arm64 compilers and libraries, under qemu-user:
# the unit tests (exact single-precision values among them, which a build with fused multiply-add
# fails) and the backend tests, and the game started with no display (as window.no_display
# checks this build's). Its build starts when the sanitized build is done, beside the native
# package's (so that the arm64 tests, slow under the emulator, still run while the other builds
# go on); its package waits for both, so that the two packages are not built at once.
set(ARM64_DIR ${CMAKE_SOURCE_DIR}/build-arm64)
set(ARM64_RUN ${CMAKE_SOURCE_DIR}/tools/lib/arm64-run.sh)
add_test(NAME arm64.build COMMAND nice -n 19 bash ${CMAKE_SOURCE_DIR}/tools/build-arm64.sh --tests)
set_tests_properties(arm64.build PROPERTIES FIXTURES_SETUP arm64_build TIMEOUT 3600
                     COST ${BUILD_COST} DEPENDS asan.build)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/arm64-unit-work)
# All but the fifty-game soak, which checks invariants and allocations the same way on every
# processor and is three quarters of the unit tests' time under the emulator; the rules' numbers on
# arm64 are the exact-value tests' and the replays' to check.
add_test(NAME arm64.unit COMMAND bash ${ARM64_RUN} ${ARM64_DIR}/tests/unit_tests --gtest_brief=1
         --gtest_filter=-Soak.*
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/arm64-unit-work)
add_test(NAME arm64.backend COMMAND bash ${ARM64_RUN} ${ARM64_DIR}/tests/backend_tests --gtest_brief=1)
# The desktop test script starts one program: the arm64 game through qemu-user.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/arm64-puchimeran
     CONTENT "#!/bin/sh\nexec bash '${ARM64_RUN}' '${ARM64_DIR}/puchimeran' \"$@\"\n")
file(CHMOD ${CMAKE_CURRENT_BINARY_DIR}/arm64-puchimeran PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_test(NAME arm64.no_display COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/test_no_display.sh
         ${CMAKE_CURRENT_BINARY_DIR}/arm64-puchimeran ${CMAKE_SOURCE_DIR}/data)
# The committed replays, verified by the arm64 game under qemu-user.
puchimeran_replay_test(arm64.replay "Linux arm64 (GCC, under qemu-user)"
                       bash ${ARM64_RUN} ${ARM64_DIR}/puchimeran)
set(ARM64_TESTS arm64.unit arm64.backend arm64.no_display arm64.replay)
set_tests_properties(arm64.build ${ARM64_TESTS} PROPERTIES LABELS arm64)
set_tests_properties(${ARM64_TESTS} PROPERTIES FIXTURES_REQUIRED arm64_build TIMEOUT 900)
