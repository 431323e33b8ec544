# DLLs the program links that are not among Windows' protected system DLLs (its KnownDLLs):
# Windows takes such a DLL from the program's folder first when the program imports it, before
# any of our code runs, so a winmm.dll dropped beside puchimeran.exe would run inside the game.
# They are delay-loaded instead: each function is looked up on its first call, through
# LoadLibrary, which by then searches the system folder only (dll_search.cpp). Our own code loads
# winmm itself (timer_resolution_windows.cpp); these are for SDL's imports.
#
# GNU ld has no -delayload: a delay-import library made by dlltool (--output-delaylib) from the
# DLL's exports, as listed by mingw-w64's import library, stands in for that import library under
# the same name, in a folder searched before the toolchain's, so that a plain -lwinmm takes it;
# CMake's pkg-config targets name the import libraries by their full paths, which
# puchimeran_delay_load() turns into the delay-import libraries' (SDL's pkg-config file names
# them). The calls go through mingw-w64's __delayLoadHelper2 (libmingwex).
set(PUCHIMERAN_DELAY_LOADED winmm version)
set(delay_dir ${CMAKE_BINARY_DIR}/delay-load)
file(MAKE_DIRECTORY ${delay_dir})
string(REGEX REPLACE "gcc(-posix)?$" "" tool_prefix "${CMAKE_C_COMPILER}")
foreach(dll IN LISTS PUCHIMERAN_DELAY_LOADED)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${dll}.a
                  OUTPUT_VARIABLE import_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${tool_prefix}nm ${import_library} OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]* I __imp_[^\n]*" lines "${symbols}")
  set(exports "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".* I __imp_" "" name "${line}")
    list(APPEND exports ${name})
  endforeach()
  list(REMOVE_DUPLICATES exports)
  list(SORT exports)
  list(LENGTH exports count)
  if(NOT status EQUAL 0 OR count EQUAL 0)
    message(FATAL_ERROR "no exports of ${dll}.dll found in ${import_library}: it cannot be delay-loaded")
  endif()
  string(TOUPPER ${dll} upper)
  list(JOIN exports "\n" export_lines)
  file(WRITE ${delay_dir}/${dll}.def "LIBRARY ${upper}.dll\nEXPORTS\n${export_lines}\n")
  execute_process(COMMAND ${tool_prefix}dlltool --input-def ${delay_dir}/${dll}.def
                          --output-delaylib ${delay_dir}/lib${dll}.a --dllname ${upper}.dll
                          --temp-prefix ${dll}_delay
                  WORKING_DIRECTORY ${delay_dir} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dlltool could not make the delay-import library of ${dll}.dll")
  endif()
endforeach()
add_link_options(-L${delay_dir})

# Imported targets whose link libraries name the import libraries above (by full path or -l):
# those become the delay-import libraries.
function(puchimeran_delay_load)
  foreach(target IN LISTS ARGN)
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dll IN LISTS PUCHIMERAN_DELAY_LOADED)
      list(TRANSFORM libraries REPLACE "^(.*/lib${dll}\\.a|-l${dll})$" "${delay_dir}/lib${dll}.a")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}")
  endforeach()
endfunction()
