# Reproducible: the zip, the site and the package built a second time from a copy of the sources
# in another folder, later, with another umask, locale and time zone (the library caches shared,
# only the game built again), and compared byte for byte; a difference names the differing
# files, inside the archives too.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(REBUILD_TEST ${CMAKE_CURRENT_SOURCE_DIR}/release/test_rebuild.sh)
set(REBUILD_WORK ${CMAKE_CURRENT_BINARY_DIR}/reproducible)
add_test(NAME reproducible.windows COMMAND bash ${REBUILD_TEST} windows ${WINDOWS_ZIP}
         ${REBUILD_WORK}/windows)
add_test(NAME reproducible.web COMMAND bash ${REBUILD_TEST} web
         ${CMAKE_SOURCE_DIR}/build-web/puchimeran-${PROJECT_VERSION}-web.zip ${REBUILD_WORK}/web)
add_test(NAME reproducible.deb COMMAND bash ${REBUILD_TEST} deb
         ${CMAKE_SOURCE_DIR}/build-package/puchimeran_${PROJECT_VERSION}_${DEB_ARCH}.deb
         ${REBUILD_WORK}/deb)
set_tests_properties(reproducible.windows PROPERTIES FIXTURES_REQUIRED windows_build)
set_tests_properties(reproducible.web PROPERTIES FIXTURES_REQUIRED web_build)
set_tests_properties(reproducible.deb PROPERTIES FIXTURES_REQUIRED package_build)
set_tests_properties(reproducible.windows reproducible.web reproducible.deb PROPERTIES
                     LABELS reproducible TIMEOUT 3600 COST ${BUILD_COST})
