# Run by `cmake --install` (not for the Debian package, whose triggers do it): brings the desktop's
# databases up to date with what was installed, so that the replay type, the desktop entry that
# opens it and its icon are known at once. Skipped for a staged install (DESTDIR) and where a
# tool is missing; a tool that fails is named, and the install still counts.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${PUCHIMERAN_SHARE}")
  set(share "${PUCHIMERAN_SHARE}")
else()
  set(share "${CMAKE_INSTALL_PREFIX}/${PUCHIMERAN_SHARE}")
endif()
foreach(step "update-mime-database;${share}/mime" "update-desktop-database;-q;${share}/applications"
             "gtk-update-icon-cache;-q;-t;-f;${share}/icons/hicolor")
  list(POP_FRONT step tool)
  find_program(PUCHIMERAN_${tool} ${tool})
  if(NOT PUCHIMERAN_${tool})
    continue()
  endif()
  # Their output is shown only when they fail (update-mime-database notes any prefix that is not
  # among the desktop's data folders, as a test's is not).
  execute_process(COMMAND ${PUCHIMERAN_${tool}} ${step} RESULT_VARIABLE status OUTPUT_VARIABLE said
                  ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(WARNING "${tool} ${step} failed (${status}): ${said}\nThe desktop may not know the replay files until it runs again.")
  endif()
endforeach()
