# Linux (this machine's processor, or arm64 cross-built): what the kit, the backend and the
# program take from platform/linux/ and the libraries they link. Read by the top CMakeLists.txt
# before it makes the targets; puchimeran_platform_program() finishes the program.

# Text encoding through iconv; the log files and their copy on a terminal; the record folder; argv
# as it is; local time; no message box.
set(PUCHIMERAN_KIT_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/linux/text_encoding.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/log_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/standard_output.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/kept_folder.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/iconv_text.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/program_arguments.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/local_time.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/message_box.cpp)

# SDL2_mixer for arm64: Debian's libsdl2-mixer-dev:arm64 cannot always be installed beside the
# machine's own libsdl2-mixer-dev: through libfluidsynth-dev it needs a JACK development package,
# and the two JACK flavours conflict across architectures, so where the machine has one and apt
# picks the other for arm64 it fails. The arm64 library (libsdl2-mixer-2.0-0:arm64) always
# installs, and the header of the machine's libsdl2-mixer-dev serves every architecture. Both
# libraries are of that header's version: the development package needs the machine's library of
# its own version, and dpkg keeps the instances of a library for several architectures at one
# version. So when there is no arm64 SDL2_mixer.pc, the build folder gets a small prefix,
# arm64-sdl2-mixer/, searched first: a SDL2_mixer.pc made from the machine's own with that
# prefix's library folder, and a link libSDL2_mixer.so to the arm64 library to link against (the
# program records the library's own name, libSDL2_mixer-2.0.so.0). What only a static link needs
# (Requires.private, Libs.private) is left out: the shared library brings its own.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE STREQUAL aarch64-linux-gnu)
  set(cross_libdir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  if(NOT EXISTS ${cross_libdir}/pkgconfig/SDL2_mixer.pc)
    set(mixer_library ${cross_libdir}/libSDL2_mixer-2.0.so.0)
    file(GLOB native_mixer_pc /usr/lib/*-linux-gnu*/pkgconfig/SDL2_mixer.pc)
    if(NOT EXISTS ${mixer_library} OR NOT native_mixer_pc OR NOT EXISTS /usr/include/SDL2/SDL_mixer.h)
      message(FATAL_ERROR "SDL2_mixer for arm64 needs libsdl2-mixer-2.0-0:arm64 and the machine's "
                          "libsdl2-mixer-dev (bash tools/lib/install-deps.sh arm64)")
    endif()
    list(GET native_mixer_pc 0 native_mixer_pc)
    set(mixer_prefix ${CMAKE_BINARY_DIR}/arm64-sdl2-mixer)
    file(MAKE_DIRECTORY ${mixer_prefix}/lib/pkgconfig)
    file(CREATE_LINK ${mixer_library} ${mixer_prefix}/lib/libSDL2_mixer.so SYMBOLIC)
    file(READ ${native_mixer_pc} mixer_pc)
    string(REGEX REPLACE "(^|\n)libdir=[^\n]*" "\\1libdir=${mixer_prefix}/lib" mixer_pc "${mixer_pc}")
    string(REGEX REPLACE "\n(Requires|Libs)\\.private:[^\n]*" "" mixer_pc "${mixer_pc}")
    file(WRITE ${mixer_prefix}/lib/pkgconfig/SDL2_mixer.pc
         "# Made by platform/linux/build.cmake from ${native_mixer_pc}\n${mixer_pc}")
    # pkg_check_modules reads <prefix>/lib/pkgconfig of every CMAKE_PREFIX_PATH entry first.
    list(PREPEND CMAKE_PREFIX_PATH ${mixer_prefix})
    # The link's folder is for the linker only: the programs find all their libraries in the
    # arm64 system folder, so none is given a search path into the build folder.
    set(CMAKE_SKIP_BUILD_RPATH ON)
  endif()
endif()

# SDL2 and OpenGL through pkg-config; the font search through fontconfig, the display
# connection watcher through X11, no timer resolution to ask for; the working folder.
include(${CMAKE_SOURCE_DIR}/platform/sdl_gl/libraries.cmake)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
list(APPEND PUCHIMERAN_BACKEND_LIBRARIES PkgConfig::FONTCONFIG PkgConfig::X11)
set(PUCHIMERAN_BACKEND_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/font_finder_fontconfig.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/display_connection_x11.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/timer_resolution_none.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/working_folder.cpp)

# The player's binary chooses its working folder before the logs open.
set(PUCHIMERAN_PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp
    ${CMAKE_SOURCE_DIR}/platform/linux/start_folder.cpp)

macro(puchimeran_platform_program)
  include(${CMAKE_SOURCE_DIR}/platform/linux/package/install.cmake)
endmacro()
