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

# ctest (and CMake's own checks) run the arm64 programs under qemu-user.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
                       ${CMAKE_CURRENT_LIST_DIR}/../../tools/lib/arm64-run.sh ABSOLUTE)
