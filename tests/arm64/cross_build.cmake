# Cross-built for Linux on another processor (arm64): `ctest` here runs the two programs above
# under the emulator (CMAKE_CROSSCOMPILING_EMULATOR, qemu-user); the host build's suite starts
# them too (arm64/suite.cmake).
add_test(NAME unit COMMAND unit_tests --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/unit-work)
add_test(NAME backend COMMAND backend_tests --gtest_brief=1)
set_tests_properties(unit backend PROPERTIES LABELS unit TIMEOUT 900)
