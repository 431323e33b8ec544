add_test(NAME package.deb COMMAND nice -n 19 bash ${CMAKE_SOURCE_DIR}/tools/package-deb.sh)
set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 3600 COST ${BUILD_COST}
                     DEPENDS asan.build FIXTURES_SETUP package_build)

add_test(NAME package.deb_arm64 COMMAND nice -n 19 bash ${CMAKE_SOURCE_DIR}/tools/package-deb.sh --arch arm64)
set_tests_properties(package.deb_arm64 PROPERTIES LABELS "package;arm64" TIMEOUT 3600
                     COST ${BUILD_COST} DEPENDS "arm64.build;package.deb")
