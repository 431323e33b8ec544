# Each case of the page test (the `cases` table of tests/web/page-test.mjs) as a test of its own,
# web.page.<case> (spaces as underscores), run with WEB_CASE naming it, so that a failure names
# its case. The rest of the arguments go to page-test.mjs after the site folder. Sets PAGE_TESTS
# to the tests' names.
function(puchimeran_page_tests site)
  set(script ${CMAKE_CURRENT_SOURCE_DIR}/web/page-test.mjs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} rows REGEX "^  \\['[^']+', \\(checks\\) =>")
  set(tests)
  foreach(row ${rows})
    string(REGEX REPLACE "^  \\['([^']+)'.*" "\\1" case "${row}")
    string(REPLACE " " "_" name "web.page.${case}")
    add_test(NAME ${name} COMMAND ${PUCHIMERAN_NODE} ${script} ${site} ${ARGN})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WEB_CASE=${case}" LABELS web TIMEOUT 900)
    list(APPEND tests ${name})
  endforeach()
  if(NOT tests)
    message(FATAL_ERROR "no case found in the cases table of ${script}")
  endif()
  set(PAGE_TESTS ${tests} PARENT_SCOPE)
endfunction()
