# The browser build's pieces that run natively: its Shift-JIS table converts every character as
# iconv does, and the local web server answers bad requests and serves on.
add_test(NAME web.shift_jis COMMAND shift_jis_check)
set_tests_properties(web.shift_jis PROPERTIES LABELS web TIMEOUT 300)
find_program(PUCHIMERAN_NODE node)
if(PUCHIMERAN_NODE)
  add_test(NAME web.serve COMMAND ${PUCHIMERAN_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/serve-test.mjs)
  set_tests_properties(web.serve PROPERTIES LABELS web TIMEOUT 120)
else()
  message(STATUS "No Node.js: the local web server's test is left out")
endif()
