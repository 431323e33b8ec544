# The browser build's own test: the site served on 127.0.0.1 and played in headless Chromium with
# software WebGL2, each case of tests/web/page-test.mjs a test of its own; a game saved in the
# page is verified by the browser build's verifier under Node.js.
find_program(PUCHIMERAN_NODE node REQUIRED)
include(web/page_cases.cmake)
puchimeran_page_tests(${PUCHIMERAN_WEB_SITE} --verifier ${PUCHIMERAN_NODE}
                      ${CMAKE_BINARY_DIR}/puchimeran-verify.js)
set_tests_properties(${PAGE_TESTS} PROPERTIES RUN_SERIAL TRUE)
