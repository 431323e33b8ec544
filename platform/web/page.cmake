# The browser page, included by the main CMakeLists.txt for the browser build: how the program is
# linked for the browser, and the site (PUCHIMERAN_WEB_SITE): index.html and the files it loads,
# a static folder any web server can serve.

# -sFULL_ES3 brings the buffer mapping the model renderer fills its instances through (emulated
# with a copy). -sASYNCIFY lets the kit's sleep hand control back to the browser
# (emscripten_sleep) with the frame loop unchanged. Only the web device's sleep and message pump
# ever wait that way, reached through the device's virtual calls in KitSleepNs and
# KitPumpMessages: asyncify_add.json names those and every function they may be inlined into (the
# frame loop up to main; the linker warns about the names inlining has removed), and the rest of
# the program is left as it is (ASYNCIFY_IGNORE_INDIRECT).
# SDL's own waits that could hand back control are switched off by the web device (the
# SDL_HINT_EMSCRIPTEN_ASYNCIFY hint) and listed in asyncify_remove.json. The lists keep the cost
# of asyncify to some 20 KB of WebAssembly where instrumenting every indirect call costs 740 KB.
# The page's files are fetched by platform/web/page.js one by one, so a file missing on the
# server is named on the page and in the console and the game goes on without it; page.js fetches
# the program too (Module.instantiateWasm), for the progress bar.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)
target_link_options(puchimeran PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_ADD=@${WEB_DIR}/asyncify_add.json
  -sASYNCIFY_REMOVE=@${WEB_DIR}/asyncify_remove.json
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library_funcs.json
  -sENVIRONMENT=web -sMINIFY_HTML=0
  "SHELL:--shell-file ${CMAKE_BINARY_DIR}/shell.html" "SHELL:--pre-js ${WEB_DIR}/page.js")
# The page names the game's version (@PROJECT_VERSION@ in shell.html). Its @PUCHIMERAN_SITE@ is
# filled in later, with the finished site's files (site.cmake), so it goes through unchanged here.
set(PUCHIMERAN_SITE "@PUCHIMERAN_SITE@")
# The score table's server the page sends days' games to and links to (docs/score-server.md): a
# path on the page's own host, or a whole address.
set(PUCHIMERAN_SCORES_URL "/scores/" CACHE STRING "Where the page finds the score table's server")
configure_file(${WEB_DIR}/shell.html ${CMAKE_BINARY_DIR}/shell.html @ONLY)
set_property(TARGET puchimeran APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_BINARY_DIR}/shell.html ${WEB_DIR}/page.js ${WEB_DIR}/library_funcs.json
  ${WEB_DIR}/asyncify_add.json ${WEB_DIR}/asyncify_remove.json)
# The web app manifest, its icons (made by tools/make_icon.sh) and the service worker that keeps
# the site for offline play; site.cmake writes the file list and the cache's name into sw.js.
file(GLOB WEB_ICONS CONFIGURE_DEPENDS ${WEB_DIR}/icons/*.png)
set(WEB_INSTALLABLE ${WEB_DIR}/manifest.webmanifest ${WEB_DIR}/sw.js ${WEB_DIR}/site.cmake ${WEB_ICONS})

# The site: the page, its program, the models, the music, the font, the licences, the manifest
# with its icons and the service worker. It is put together beside its place and moved there
# whole, so a failed step leaves the last good site.
set(PUCHIMERAN_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder the browser site is put in")
set(SITE_NEW ${PUCHIMERAN_WEB_SITE}.new)
set(SITE_NEW_LICENSES ${SITE_NEW}/licenses)
set(PUCHIMERAN_WEB_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
    "The Gothic font the site's font is cut from")
if(NOT EXISTS ${PUCHIMERAN_WEB_FONT})
  message(FATAL_ERROR "No font ${PUCHIMERAN_WEB_FONT} (Debian package fonts-ipafont-gothic)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The font is cut with fontTools (Debian's fonttools), which Debian's own python3 has.
foreach(python IN ITEMS ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${python} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                  OUTPUT_QUIET ERROR_QUIET)
  if(no_fonttools EQUAL 0)
    set(PUCHIMERAN_FONT_PYTHON ${python})
    break()
  endif()
endforeach()
if(NOT PUCHIMERAN_FONT_PYTHON)
  message(FATAL_ERROR "No Python with fontTools to cut the page's font (Debian package fonttools)")
endif()
file(GLOB WEB_MODELS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/model/*.mqo)
file(GLOB WEB_MUSIC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.mp3)
file(GLOB WEB_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.[ch]* ${CMAKE_SOURCE_DIR}/play/*.[ch]*
  ${CMAKE_SOURCE_DIR}/field/*.[ch]* ${CMAKE_SOURCE_DIR}/armament/*.[ch]*)

# The font, cut down to the characters the game can show and renamed (a derived font).
set(WEB_FONT_DIR ${CMAKE_BINARY_DIR}/font)
add_custom_command(
  OUTPUT ${WEB_FONT_DIR}/gothic.ttf
  COMMAND ${Python3_EXECUTABLE} ${WEB_DIR}/font_text.py ${CMAKE_SOURCE_DIR} ${WEB_FONT_DIR}/font-text.txt
  COMMAND ${PUCHIMERAN_FONT_PYTHON} ${WEB_DIR}/subset_font.py ${PUCHIMERAN_WEB_FONT}
          ${WEB_FONT_DIR}/font-text.txt ${WEB_FONT_DIR}/gothic.ttf
  DEPENDS ${WEB_DIR}/font_text.py ${WEB_DIR}/subset_font.py ${WEB_TEXT_SOURCES} ${PUCHIMERAN_WEB_FONT}
  COMMENT "Site font: the characters the game shows"
  VERBATIM)

# The licences of everything the site holds, in licenses/ with an index the page links to: the
# game's, the libraries' (from their sources, as built), emscripten's runtime and the font's.
set(WEB_LICENSES
  "puchimeran.txt|${CMAKE_SOURCE_DIR}/LICENSE|The game: MIT License"
  "copyright.txt|${CMAKE_SOURCE_DIR}/platform/linux/package/debian/copyright|Every part of the page and its licence"
  "SDL2.txt|${WEB_LIBS}/licenses/SDL2.txt|SDL2"
  "SDL2_ttf.txt|${WEB_LIBS}/licenses/SDL2_ttf.txt|SDL2_ttf"
  "SDL2_mixer.txt|${WEB_LIBS}/licenses/SDL2_mixer.txt|SDL2_mixer"
  "SDL2_image.txt|${WEB_LIBS}/licenses/SDL2_image.txt|SDL2_image"
  "FreeType.txt|${WEB_LIBS}/licenses/FreeType.txt|FreeType"
  "debian-sources.txt|${WEB_LIBS}/debian-sources.txt|The Debian source packages the libraries were built from"
  "emscripten.txt|/usr/share/doc/emscripten/copyright|Emscripten and the runtime it builds into the page (libc++, libc++abi, compiler-rt, dlmalloc)"
  "musl.txt|${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT|musl, the C library in the page"
  "IPAGothic.txt|/usr/share/doc/fonts-ipafont-gothic/copyright|The font (fonts/gothic.ttf, Puchimeran Gothic Subset, cut from IPAGothic): IPA Font License Agreement v1.0")
set(WEB_LICENSE_FILES)
set(WEB_LICENSE_COPIES)
set(WEB_LICENSE_ITEMS "")
foreach(entry IN LISTS WEB_LICENSES)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 file)
  list(GET entry 2 what)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "No ${file}: the page's licences must all be there (${what})")
  endif()
  list(APPEND WEB_LICENSE_FILES ${file})
  list(APPEND WEB_LICENSE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${file} ${SITE_NEW_LICENSES}/${name})
  string(APPEND WEB_LICENSE_ITEMS "<li><a href=\"${name}\">${name}</a>: ${what}</li>\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/licenses-index.html CONTENT [[<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>ぷちめらん！ @PROJECT_VERSION@: licences</title></head>
<body>
<h1>ぷちめらん！ @PROJECT_VERSION@: licences</h1>
<p>The game is under the MIT License. The page also holds libraries, emscripten's runtime and a
font cut from IPAGothic; these are their licence texts.</p>
<ul>
@WEB_LICENSE_ITEMS@</ul>
</body>
</html>
]] @ONLY)

add_custom_command(
  OUTPUT ${PUCHIMERAN_WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SITE_NEW}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_NEW}/data/model ${SITE_NEW}/fonts ${SITE_NEW}/icons
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:puchimeran> ${SITE_NEW}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:puchimeran>/puchimeran.js
          $<TARGET_FILE_DIR:puchimeran>/puchimeran.wasm ${SITE_NEW}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MODELS} ${SITE_NEW}/data/model
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MUSIC} ${SITE_NEW}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_FONT_DIR}/gothic.ttf ${SITE_NEW}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/manifest.webmanifest ${SITE_NEW}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICONS} ${SITE_NEW}/icons
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_NEW_LICENSES}
  ${WEB_LICENSE_COPIES}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/licenses-index.html ${SITE_NEW_LICENSES}/index.html
  # Last, once every other file is in place: the service worker lists them all.
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE_NEW} -DVERSION=${PROJECT_VERSION}
          -DTEMPLATE=${WEB_DIR}/sw.js -P ${WEB_DIR}/site.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PUCHIMERAN_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E rename ${SITE_NEW} ${PUCHIMERAN_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E touch ${PUCHIMERAN_WEB_SITE}/index.html
  DEPENDS puchimeran ${WEB_MODELS} ${WEB_MUSIC} ${WEB_FONT_DIR}/gothic.ttf ${WEB_INSTALLABLE}
          ${WEB_LICENSE_FILES} ${CMAKE_BINARY_DIR}/licenses-index.html
  COMMENT "Site in ${PUCHIMERAN_WEB_SITE}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${PUCHIMERAN_WEB_SITE}/index.html)
