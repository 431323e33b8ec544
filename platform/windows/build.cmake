# 64-bit Windows, cross-built with mingw-w64: what the kit, the backend and the program take from
# platform/windows/ and the libraries they link. Read by the top CMakeLists.txt before it makes
# the targets; puchimeran_platform_program() finishes the program.

# One self-contained .exe: the libraries and the compiler's runtime are linked in. No link time
# in the program's header either: the same sources link the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
include(${CMAKE_SOURCE_DIR}/platform/windows/delay_load.cmake)

# UTF-16 text; the log files; the record folder; the wide command line (CommandLineToArgvW); the message box;
# local time.
set(PUCHIMERAN_KIT_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/windows/text_encoding.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/log_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/standard_output.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/kept_folder.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/wide_text.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/program_arguments.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/message_box.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/local_time.cpp)
# CommandLineToArgvW; the log file's owner; MessageBoxW
set(PUCHIMERAN_KIT_OS_LIBRARIES shell32 advapi32 user32)

# SDL2 and OpenGL through pkg-config (the cross-built libraries), SDL's system DLLs
# delay-loaded; the font search in the Windows font folder, no display connection watcher,
# the multimedia timer.
include(${CMAKE_SOURCE_DIR}/platform/sdl_gl/libraries.cmake)
puchimeran_delay_load(PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_MIXER
                      PkgConfig::SDL2_IMAGE PkgConfig::EPOXY)
set(PUCHIMERAN_BACKEND_OS_SOURCES
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/font_finder_windows.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/display_connection_none.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl_gl/timer_resolution_windows.cpp)
# SDL's main() is not used.
set(PUCHIMERAN_BACKEND_OS_DEFINITIONS SDL_MAIN_HANDLED)

# DLLs named without a path are looked up in the system folder only, set before any other static
# initialiser runs; so is the working folder, the program's own when it was started elsewhere (a
# replay opened by a double-click).
set(PUCHIMERAN_PROGRAM_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/dll_search.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/start_folder.cpp)

macro(puchimeran_platform_program)
  # A window program: no console window opens.
  set_target_properties(puchimeran PROPERTIES WIN32_EXECUTABLE ON)
endmacro()
