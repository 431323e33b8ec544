# Finishes the site put together in SITE (cmake -P, from page.cmake's `site` target): writes into
# index.html what the page knows of the site (each file's size for the progress bar and SHA-256
# digest, the offline cache's name), and sw.js, the service worker, with the digest of every file
# to keep for offline play and the same cache name. The name is the game's version (VERSION) and
# a digest of every file of the site, so a release that changes any file moves to a new cache even
# within one version. Last, Brotli and gzip copies of the page, the program, the font and the
# models go beside them (NAME.br, NAME.gz), for a host to send to browsers that ask for them.
# Run again on a finished site whose files have changed, it finishes it anew.
foreach(needed SITE VERSION TEMPLATE)
  if(NOT DEFINED ${needed})
    message(FATAL_ERROR "site.cmake needs -D${needed}=...")
  endif()
endforeach()
find_program(PUCHIMERAN_BROTLI brotli)
find_program(PUCHIMERAN_GZIP gzip)
if(NOT PUCHIMERAN_BROTLI OR NOT PUCHIMERAN_GZIP)
  message(FATAL_ERROR "The site's compressed copies need brotli and gzip (Debian packages brotli, gzip)")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)

# The site's facts go into the page's <script id="site">: its content is @PUCHIMERAN_SITE@ as the
# page comes from the link, or the facts of an earlier run.
set(opening "<script id=\"site\" type=\"application/json\">")
file(READ ${SITE}/index.html page)
string(FIND "${page}" "${opening}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SITE}/index.html has no ${opening} for the site's facts")
endif()
string(LENGTH "${opening}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${page}" 0 ${at} before)
string(SUBSTRING "${page}" ${at} -1 after)
string(FIND "${after}" "</script>" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${SITE}/index.html: the site's facts are not closed by </script>")
endif()
string(SUBSTRING "${after}" ${end} -1 after)
set(page "${before}@PUCHIMERAN_SITE@${after}")

# index.html is digested as it comes from the link, before the site's facts go in: they follow
# from the other files.
set(digests "")
set(sizes "")
set(hashes "")
foreach(file IN LISTS files)
  if(file STREQUAL "index.html")
    string(SHA256 digest "${page}")
  else()
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND hashes "${separator}\"${file}\": \"${digest}\"")
    file(SIZE ${SITE}/${file} size)
    string(APPEND sizes "${separator}\"${file}\": ${size}")
    set(separator ", ")
  endif()
  string(APPEND digests "${digest}  ${file}\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
set(cache "puchimeran-${VERSION}-${digest}")

string(REPLACE "@PUCHIMERAN_SITE@"
       "{\"version\": \"${VERSION}\", \"cache\": \"${cache}\", \"files\": {${sizes}}, \"digests\": {${hashes}}}"
       page "${page}")
file(WRITE ${SITE}/index.html "${page}")

# The service worker checks every file it keeps, the finished page too.
file(SHA256 ${SITE}/index.html digest)
set(PUCHIMERAN_CACHE ${cache})
set(PUCHIMERAN_VERSION ${VERSION})
set(PUCHIMERAN_FILES "{\"index.html\": \"${digest}\", ${hashes}}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

# The compressed copies, made anew each time (gzip without the file's name and time, so a build
# gives the same bytes each time).
set(compressed "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^(index\\.html|puchimeran\\.(js|wasm)|fonts/.*\\.ttf|data/model/.*\\.mqo)$")
    continue()
  endif()
  foreach(tool IN ITEMS "${PUCHIMERAN_BROTLI};-c;-q;11;--;${SITE}/${file}|br"
                        "${PUCHIMERAN_GZIP};-c;-n;-9;--;${SITE}/${file}|gz")
    string(REPLACE "|" ";" tool "${tool}")
    list(POP_BACK tool suffix)
    execute_process(COMMAND ${tool} OUTPUT_FILE ${SITE}/${file}.${suffix} RESULT_VARIABLE failed
                    ERROR_VARIABLE why)
    if(failed)
      file(REMOVE ${SITE}/${file}.${suffix})
      message(FATAL_ERROR "The compressed copy ${file}.${suffix} could not be made: ${why}")
    endif()
  endforeach()
  string(APPEND compressed " ${file}")
endforeach()
message(STATUS "Offline cache ${cache}: ${PUCHIMERAN_FILES}")
message(STATUS "Compressed copies (.br, .gz) of:${compressed}")
