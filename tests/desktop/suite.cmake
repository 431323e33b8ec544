set(SANITIZED_DIR ${CMAKE_SOURCE_DIR}/build-sanitize)
add_test(NAME asan.build COMMAND nice -n 19 bash ${CMAKE_SOURCE_DIR}/tools/lib/build-sanitized.sh
         ${SANITIZED_DIR})
set_tests_properties(asan.build PROPERTIES FIXTURES_SETUP asan_build LABELS asan TIMEOUT 3600
                     COST ${BUILD_COST})
puchimeran_desktop_tests(asan. ${SANITIZED_DIR} "${SANITIZE_ENV}" asan_build ON)
