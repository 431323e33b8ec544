# The wall around the game's own code (cmake/game_seam.cmake): a file of the game's that includes
# a header of the backend's libraries, of the system, or of the backend itself does not compile.
# Each is compiled with the include folders the build gives the game.
if(NOT CMAKE_CROSSCOMPILING)
  set(seam_walled "<SDL2/SDL.h>" "<SDL.h>" "<GL/gl.h>" "<epoxy/gl.h>" "<fontconfig/fontconfig.h>"
      "<X11/Xlib.h>" "<glm/glm.hpp>" "<dlfcn.h>" "<sys/stat.h>")
  set(seam_unseen "\"platform/sdl_gl/sdl_device.h\"" "\"platform/linux/working_folder.h\"")
  foreach(header IN LISTS seam_walled seam_unseen)
    string(MAKE_C_IDENTIFIER "${header}" name)
    string(REGEX REPLACE "^_+|_+$" "" name "${name}")
    add_test(NAME seam.${name}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     "-I$<JOIN:$<TARGET_PROPERTY:puchimeran_game,INCLUDE_DIRECTORIES>,;-I>"
                     "-DPUCHIMERAN_PROBE=${header}" ${CMAKE_CURRENT_SOURCE_DIR}/seam/probe.cpp
             COMMAND_EXPAND_LISTS)
    if(header IN_LIST seam_walled)
      set(said "is the machine's: the game reaches it only through the kit")
    else()
      set(said "No such file or directory|file not found")
    endif()
    set_tests_properties(seam.${name} PROPERTIES LABELS unit TIMEOUT 60
                         PASS_REGULAR_EXPRESSION "${said}")
  endforeach()
endif()
