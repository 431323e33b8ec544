# Reads NEWS.md, the list of releases, newest first: `## VERSION (YYYY-MM-DD)` headings, each
# followed by `- ` items of one line. Sets
#   PUCHIMERAN_NEWS_VERSIONS        the versions, newest first
#   PUCHIMERAN_NEWS_DATE_<version>  each one's date
#   PUCHIMERAN_NEWS_ITEMS_<version> each one's items (a list; backticks taken out, a semicolon
#                                   written @SEMICOLON@)
#   PUCHIMERAN_RELEASE_DATE         the newest one's date
# and stops the configure when the newest entry is not the project's version, so a version
# cannot be released without its news.
set(news_file ${CMAKE_SOURCE_DIR}/NEWS.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news_file})
file(READ ${news_file} news_text)
# One list element per line; a semicolon in the text stands in as a marker meanwhile.
string(REPLACE ";" "@SEMICOLON@" news_text "${news_text}")
string(REPLACE "\n" ";" news_lines "${news_text}")
set(PUCHIMERAN_NEWS_VERSIONS)
set(news_version)
foreach(line IN LISTS news_lines)
  if(line MATCHES "^## +([0-9]+\\.[0-9]+\\.[0-9]+) +\\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\) *$")
    set(news_version ${CMAKE_MATCH_1})
    list(APPEND PUCHIMERAN_NEWS_VERSIONS ${news_version})
    set(PUCHIMERAN_NEWS_DATE_${news_version} ${CMAKE_MATCH_2})
    set(PUCHIMERAN_NEWS_ITEMS_${news_version})
  elseif(line MATCHES "^##")
    message(FATAL_ERROR "NEWS.md: a release heading must read '## VERSION (YYYY-MM-DD)', not '${line}'")
  elseif(news_version AND line MATCHES "^- +(.+)$")
    string(REPLACE "`" "" item "${CMAKE_MATCH_1}")
    list(APPEND PUCHIMERAN_NEWS_ITEMS_${news_version} "${item}")
  endif()
endforeach()
list(LENGTH PUCHIMERAN_NEWS_VERSIONS news_count)
if(news_count EQUAL 0)
  message(FATAL_ERROR "NEWS.md lists no release ('## VERSION (YYYY-MM-DD)')")
endif()
list(GET PUCHIMERAN_NEWS_VERSIONS 0 news_newest)
if(NOT news_newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS.md's newest release is ${news_newest}, the project's version is "
                      "${PROJECT_VERSION}: add a '## ${PROJECT_VERSION} (YYYY-MM-DD)' entry at its top")
endif()
foreach(news_version IN LISTS PUCHIMERAN_NEWS_VERSIONS)
  if(NOT PUCHIMERAN_NEWS_ITEMS_${news_version})
    message(FATAL_ERROR "NEWS.md: release ${news_version} lists nothing ('- ' items under its heading)")
  endif()
endforeach()
set(PUCHIMERAN_RELEASE_DATE ${PUCHIMERAN_NEWS_DATE_${PROJECT_VERSION}})
