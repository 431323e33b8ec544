# The browser: WebAssembly and WebGL2, built with emscripten (emcmake) against the libraries in
# PUCHIMERAN_WEB_LIBS (the prefix `tools/lib/debian-libs.sh web` prints on its last line). What
# the kit, the backend and the program take from platform/web/ and the libraries they link. Read
# by the top CMakeLists.txt before it makes the targets; puchimeran_platform_program() finishes
# the page and makes the replay verifier for Node.js.

# The test programs and the benchmarks are the desktop's; the browser's own tests run the built
# page (tests/web/).
set(PUCHIMERAN_BENCH OFF)
# Fills two gaps of emscripten's C++ library (see the header).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/libcxx_compat.h")

# The browser's C library has no code page 932 converter: its text encoding reads a table made
# at build time from this machine's iconv, by a program built with this machine's compiler. The
# log files; argv as it is (the command-line programs under Node.js); local time and no message
# box as on Linux.
find_program(PUCHIMERAN_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(CP932_DIR ${CMAKE_BINARY_DIR}/cp932)
file(MAKE_DIRECTORY ${CP932_DIR})
add_custom_command(
  OUTPUT ${CP932_DIR}/cp932_table.inc
  COMMAND ${PUCHIMERAN_HOST_CXX} -std=c++20 -O2 -o ${CP932_DIR}/cp932-table
          ${CMAKE_SOURCE_DIR}/platform/web/cp932_table.cpp
  COMMAND ${CP932_DIR}/cp932-table ${CP932_DIR}/cp932_table.inc
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/cp932_table.cpp
  COMMENT "Code page 932 table from this machine's iconv"
  VERBATIM)
set(PUCHIMERAN_KIT_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/web/text_encoding.cpp
    ${CMAKE_SOURCE_DIR}/platform/web/log_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/web/standard_output.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/kept_folder.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/program_arguments.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/local_time.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/message_box.cpp
    ${CP932_DIR}/cp932_table.inc)
set(PUCHIMERAN_KIT_OS_INCLUDES ${CP932_DIR})

# glm's headers on their own: the rest of this machine's /usr/include stays out of the browser
# build.
find_path(PUCHIMERAN_GLM_INCLUDE glm/glm.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/glm-include)
file(CREATE_LINK ${PUCHIMERAN_GLM_INCLUDE}/glm ${CMAKE_BINARY_DIR}/glm-include/glm SYMBOLIC)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/glm-include)
# SDL2, SDL2_ttf with FreeType, SDL2_mixer and SDL2_image, built for the browser; OpenGL ES comes
# with emscripten.
set(PUCHIMERAN_WEB_LIBS "" CACHE PATH
    "Prefix of the browser's libraries (the last line of tools/lib/debian-libs.sh web)")
set(WEB_LIBS ${PUCHIMERAN_WEB_LIBS})
set(WEB_ARCHIVES SDL2_ttf freetype SDL2_mixer SDL2_image SDL2)
list(TRANSFORM WEB_ARCHIVES PREPEND ${WEB_LIBS}/lib/lib)
list(TRANSFORM WEB_ARCHIVES APPEND .a)
foreach(archive ${WEB_ARCHIVES})
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "No ${archive}: PUCHIMERAN_WEB_LIBS must name the prefix that "
                        "`bash tools/lib/debian-libs.sh web` prints on its last line "
                        "(now \"${WEB_LIBS}\"); tools/build-web.sh does both")
  endif()
endforeach()
add_library(web_sdl INTERFACE)
target_include_directories(web_sdl SYSTEM INTERFACE ${WEB_LIBS}/include/SDL2)
target_link_libraries(web_sdl INTERFACE ${WEB_ARCHIVES})
set(PUCHIMERAN_BACKEND_LIBRARIES glm::glm web_sdl)
# The font search among the page's files, no display connection watcher, no timer resolution to
# ask for; the web device: the SDL device with a sleep that gives control back to the browser.
set(PUCHIMERAN_BACKEND_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/font_finder_web.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/display_connection_none.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/timer_resolution_none.cpp
    ${CMAKE_SOURCE_DIR}/platform/web/web_device.cpp
    ${CMAKE_SOURCE_DIR}/platform/web/draw_area.cpp)

# The browser's entry point installs the web device; the page is puchimeran.html with its .js and
# .wasm.
set(PUCHIMERAN_PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/main.cpp)

macro(puchimeran_platform_program)
  set_target_properties(puchimeran PROPERTIES SUFFIX .html)
  include(${CMAKE_SOURCE_DIR}/platform/web/page.cmake)
  # The replay verifier for Node.js: the page's code and flags, the host's files. The WebAssembly
  # travels inside the .js (Node.js's own fetch cannot load it from a file path).
  add_executable(puchimeran-verify ${CMAKE_SOURCE_DIR}/platform/web/verify_main.cpp)
  target_link_libraries(puchimeran-verify PRIVATE puchimeran_game)
  target_link_options(puchimeran-verify PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
endmacro()
