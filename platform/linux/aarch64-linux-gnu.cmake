# Cross-building for 64-bit ARM Linux (Debian's arm64) with Debian's cross compilers
# (crossbuild-essential-arm64) against the :arm64 libraries installed beside the machine's own
# (multiarch, tools/lib/install-deps.sh arm64). Programs built here run on this machine under
# qemu-user (tools/lib/arm64-run.sh), which is how the tests run them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages come from the arm64 folders (/usr/lib/aarch64-linux-gnu), headers
# from /usr/include with its aarch64-linux-gnu/ part (the cross compilers search both); the tools
# are the machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CROSS_LIBDIR /usr/lib/aarch64-linux-gnu)

# pkg-config reads the arm64 libraries' files and the architecture-independent ones, never the
# machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${CROSS_LIBDIR}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# SDL2_mixer: Debian's libsdl2-mixer-dev:arm64 cannot always be installed beside the machine's
# own libsdl2-mixer-dev: through libfluidsynth-dev it needs a JACK development package, and the
# two JACK flavours conflict across architectures, so where the machine has one and apt picks the
# other for arm64 it fails. The arm64 library (libsdl2-mixer-2.0-0:arm64) always installs, and
# the header of the machine's libsdl2-mixer-dev serves every architecture. Both libraries are of
# that header's version: the development package needs the machine's library of its own version,
# and dpkg keeps the instances of a library for several architectures at one version. So when
# there is no arm64 SDL2_mixer.pc, the build folder gets a small prefix, arm64-sdl2-mixer/,
# searched first: a SDL2_mixer.pc made from the machine's own with that prefix's library folder,
# and a link libSDL2_mixer.so to the arm64 library to link against (the program records the
# library's own name, libSDL2_mixer-2.0.so.0). What only a static link needs (Requires.private,
# Libs.private) is left out: the shared library brings its own.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile AND NOT EXISTS ${CROSS_LIBDIR}/pkgconfig/SDL2_mixer.pc)
  set(mixer_library ${CROSS_LIBDIR}/libSDL2_mixer-2.0.so.0)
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
       "# Made by the arm64 toolchain file from ${native_mixer_pc}\n${mixer_pc}")
  # pkg_check_modules reads <prefix>/lib/pkgconfig of every CMAKE_PREFIX_PATH entry first.
  list(PREPEND CMAKE_PREFIX_PATH ${mixer_prefix})
  # The link's folder is for the linker only: the programs find all their libraries in the arm64
  # system folder, so none is given a search path into the build folder.
  set(CMAKE_SKIP_BUILD_RPATH ON)
endif()

# ctest (and CMake's own checks) run the arm64 programs under qemu-user.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
                       ${CMAKE_CURRENT_LIST_DIR}/../../tools/lib/arm64-run.sh ABSOLUTE)
