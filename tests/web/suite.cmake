# The browser build: the site built with emscripten and played in headless Chromium.
add_test(NAME web.build COMMAND nice -n 19 bash ${CMAKE_SOURCE_DIR}/tools/build-web.sh)
set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web_build TIMEOUT 3600 COST ${BUILD_COST})
# The page's cases, each a test of its own (web.page.*); a game saved in the page is verified by
# this build's own player binary, and the crafted replay it drops is written by this build's
# craft_replay.
include(web/page_cases.cmake)
puchimeran_page_tests(${CMAKE_SOURCE_DIR}/build-web/site --craft $<TARGET_FILE:craft_replay>
                      --verifier ${CMAKE_BINARY_DIR}/puchimeran)
set_tests_properties(${PAGE_TESTS} PROPERTIES FIXTURES_REQUIRED web_build RESOURCE_LOCK display)
# The committed replays, verified by the browser build's code (the game's sources as emscripten
# compiles them for the page) under Node.js.
puchimeran_replay_test(web.replay "the browser's code (emscripten, under Node.js)"
                       ${PUCHIMERAN_NODE} ${CMAKE_SOURCE_DIR}/build-web/cmake/puchimeran-verify.js)
set_tests_properties(web.replay PROPERTIES FIXTURES_REQUIRED web_build)

# The site's version, licences and the cut-down font's own name.
add_test(NAME web.site_contents COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/check_contents.sh
         site ${CMAKE_SOURCE_DIR}/build-web/site ${PROJECT_VERSION})
set_tests_properties(web.site_contents PROPERTIES FIXTURES_REQUIRED web_build TIMEOUT 60)
set_tests_properties(web.build ${PAGE_TESTS} web.replay web.site_contents PROPERTIES LABELS web)
