# The seam kept by the compiler: the game's own code (app/, play/, field/, armament/) is compiled
# with include paths that reach the kit's headers and nothing else of platform/, and in front of
# the system's folders a wall of stand-ins, one for every header of the backend's libraries (SDL,
# OpenGL, libepoxy, fontconfig, X11, emscripten, glm) and for the operating system's own headers
# that the C++ library never needs. Each stand-in is an #error, so an include of one of them
# fails to compile the game; the real header behind it is never reached.
#
# What the compiler cannot keep: the C library's and the system's headers that the C++ library
# itself includes (<unistd.h>, <pthread.h>, <signal.h>, <sys/types.h>, <fcntl.h> in the browser)
# must stay reachable; tests/unit/whole_tree_test.cpp refuses them in the game's files by name.
#
# Sets PUCHIMERAN_GAME_VIEW (the include root the game is compiled with) and PUCHIMERAN_GAME_WALL
# (the stand-ins' folder, searched before the system's).

set(PUCHIMERAN_GAME_VIEW ${CMAKE_BINARY_DIR}/game-view)
set(PUCHIMERAN_GAME_WALL ${CMAKE_BINARY_DIR}/game-wall)

# The view: the game's folders as they are, and of platform/ only the kit's headers.
file(MAKE_DIRECTORY ${PUCHIMERAN_GAME_VIEW}/platform)
foreach(folder IN ITEMS app play field armament)
  if(NOT EXISTS ${PUCHIMERAN_GAME_VIEW}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${PUCHIMERAN_GAME_VIEW}/${folder} SYMBOLIC)
  endif()
endforeach()
file(GLOB kit_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/platform
     ${CMAKE_SOURCE_DIR}/platform/*.h)
foreach(header IN LISTS kit_headers)
  if(NOT EXISTS ${PUCHIMERAN_GAME_VIEW}/platform/${header})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/platform/${header}
         ${PUCHIMERAN_GAME_VIEW}/platform/${header} SYMBOLIC)
  endif()
endforeach()

function(puchimeran_wall_header name)
  set(stand_in ${PUCHIMERAN_GAME_WALL}/${name})
  if(NOT EXISTS ${stand_in})
    file(WRITE ${stand_in}
         "#error \"<${name}> is the machine's: the game reaches it only through the kit (platform/kit.h)\"\n")
  endif()
endfunction()

# Every header the backend's libraries have, wherever this build's compiler or library prefix
# keeps them.
set(wall_roots ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} ${CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES}
    /usr/include)
foreach(prefix IN ITEMS ${PUCHIMERAN_WINDOWS_PREFIX} ${PUCHIMERAN_WEB_LIBS} ${CMAKE_SYSROOT}
                        ${CMAKE_FIND_ROOT_PATH})
  list(APPEND wall_roots ${prefix}/include)
endforeach()
list(REMOVE_DUPLICATES wall_roots)
foreach(root IN LISTS wall_roots)
  foreach(library IN ITEMS SDL2 SDL GL GLES GLES2 GLES3 EGL KHR epoxy fontconfig X11 emscripten glm)
    if(NOT IS_DIRECTORY ${root}/${library})
      continue()
    endif()
    file(GLOB_RECURSE headers RELATIVE ${root} ${root}/${library}/*)
    foreach(header IN LISTS headers)
      puchimeran_wall_header(${header})
    endforeach()
    # SDL's headers as they are named with SDL's own folder on the path (<SDL.h>).
    if(library STREQUAL SDL2)
      file(GLOB headers RELATIVE ${root}/SDL2 ${root}/SDL2/SDL*.h)
      foreach(header IN LISTS headers)
        puchimeran_wall_header(${header})
      endforeach()
    endif()
  endforeach()
endforeach()
# The system's own headers that no C++ library header of these builds includes.
foreach(header IN ITEMS
    emscripten.h dlfcn.h dirent.h iconv.h langinfo.h poll.h termios.h pwd.h grp.h spawn.h
    syslog.h sys/stat.h sys/mman.h sys/socket.h sys/wait.h sys/ioctl.h sys/resource.h
    sys/utsname.h windows.h winbase.h windef.h winuser.h wingdi.h winnls.h shellapi.h shlobj.h
    mmsystem.h timeapi.h aclapi.h sddl.h io.h direct.h)
  puchimeran_wall_header(${header})
endforeach()
