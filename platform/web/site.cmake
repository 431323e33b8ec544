# Finishes the site put together in SITE (cmake -P, from page.cmake's `site` target): writes into
# index.html what the page knows of the site (each file's size for the progress bar, the offline
# cache's name), and sw.js, the service worker, with the list of every file to keep for offline
# play and the same cache name. The name is the game's version (VERSION) and a digest of every
# file of the site, so a release that changes any file moves to a new cache even within one
# version.
foreach(needed SITE VERSION TEMPLATE)
  if(NOT DEFINED ${needed})
    message(FATAL_ERROR "site.cmake needs -D${needed}=...")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)

# index.html is digested as it comes from the link, before the site's facts go in: they follow
# from the other files.
set(digests "")
set(sizes "")
set(paths "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest}  ${file}\n")
  file(SIZE ${SITE}/${file} size)
  if(sizes)
    string(APPEND sizes ", ")
    string(APPEND paths ", ")
  endif()
  string(APPEND sizes "\"${file}\": ${size}")
  string(APPEND paths "\"${file}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
set(cache "puchimeran-${VERSION}-${digest}")

file(READ ${SITE}/index.html page)
string(FIND "${page}" "@PUCHIMERAN_SITE@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SITE}/index.html has no @PUCHIMERAN_SITE@ for the site's facts")
endif()
string(REPLACE "@PUCHIMERAN_SITE@"
       "{\"version\": \"${VERSION}\", \"cache\": \"${cache}\", \"files\": {${sizes}}}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

set(PUCHIMERAN_CACHE ${cache})
set(PUCHIMERAN_FILES "[${paths}]")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
message(STATUS "Offline cache ${cache}: ${paths}")
