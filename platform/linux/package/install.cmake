# Installing on Linux (GNU install folders) and the Debian package. Included from the top
# CMakeLists.txt after the targets are defined.
include(GNUInstallDirs)

set(PUCHIMERAN_APP_ID jp.puchimeran.puchimeran)
set(PUCHIMERAN_SCREENSHOT_URL "https://puchimeran.example/docs" CACHE STRING
    "Where the README's screenshots (docs/*.png) are published, for the AppStream metainfo")
set(PUCHIMERAN_MAINTAINER "puchimeran maintainers <maintainers@users.noreply.c-seed-6b98eab0.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(linux_dir ${CMAKE_SOURCE_DIR}/platform/linux/package)

# An installed game started from a folder without data/ finds its data from where its binary is
# (see working_folder.h); the path between the two follows the install folders.
file(RELATIVE_PATH PUCHIMERAN_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/puchimeran/data)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/linux/working_folder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             PUCHIMERAN_DATA_FROM_BIN="${PUCHIMERAN_DATA_FROM_BIN}")

install(TARGETS puchimeran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/puchimeran/data
        PATTERN README.md EXCLUDE)

install(FILES ${linux_dir}/${PUCHIMERAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo's releases, from NEWS.md (cmake/news.cmake), newest first.
function(puchimeran_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(PUCHIMERAN_METAINFO_RELEASES "")
foreach(version IN LISTS PUCHIMERAN_NEWS_VERSIONS)
  string(APPEND PUCHIMERAN_METAINFO_RELEASES
         "    <release version=\"${version}\" date=\"${PUCHIMERAN_NEWS_DATE_${version}}\">\n"
         "      <description>\n        <ul>\n")
  foreach(item IN LISTS PUCHIMERAN_NEWS_ITEMS_${version})
    puchimeran_xml_text(item "${item}")
    string(APPEND PUCHIMERAN_METAINFO_RELEASES "          <li>${item}</li>\n")
  endforeach()
  string(APPEND PUCHIMERAN_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
configure_file(${linux_dir}/${PUCHIMERAN_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${PUCHIMERAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${PUCHIMERAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${linux_dir}/icons/puchimeran-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${PUCHIMERAN_APP_ID}.png)
endforeach()
install(FILES ${linux_dir}/icons/puchimeran.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PUCHIMERAN_APP_ID}.svg)

# The replay files: their type (shared-mime-info: the name *.replay and the bytes they start
# with), the icon file managers show for them, and the desktop entry above, which opens one
# (Exec=puchimeran %f). A desktop reads the type from the databases made from these folders: the
# Debian package leaves them to the triggers of shared-mime-info, desktop-file-utils and the icon
# theme (no maintainer scripts); a plain `cmake --install` brings them up to date itself, where
# those tools are there.
install(FILES ${linux_dir}/${PUCHIMERAN_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${PUCHIMERAN_APP_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${linux_dir}/icons/replay-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
          RENAME application-x-puchimeran-replay.png)
endforeach()
install(FILES ${linux_dir}/icons/replay.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-puchimeran-replay.svg)
if(NOT PUCHIMERAN_DEBIAN_PACKAGE)
  install(CODE "set(PUCHIMERAN_SHARE \"${CMAKE_INSTALL_DATADIR}\")")
  install(SCRIPT ${linux_dir}/update_databases.cmake)
endif()

# The manual page, compressed as Debian wants it (no name or time stamp in the gzip header).
configure_file(${linux_dir}/puchimeran.6 ${CMAKE_BINARY_DIR}/linux/puchimeran.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/linux/puchimeran.6.gz
                   COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/linux/puchimeran.6
                   DEPENDS ${CMAKE_BINARY_DIR}/linux/puchimeran.6)
add_custom_target(puchimeran_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/linux/puchimeran.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/linux/puchimeran.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package (tools/package-deb.sh): the copyright file and the changelog, then CPack's
# DEB generator with the run-time dependencies worked out by dpkg-shlibdeps.
option(PUCHIMERAN_DEBIAN_PACKAGE "Install the Debian package's copyright and changelog files" OFF)
if(PUCHIMERAN_DEBIAN_PACKAGE)
  # The changelog: one entry per release of NEWS.md, its items wrapped to fit 80 columns. Each
  # entry must be later than the one before: releases of one day are an hour apart.
  set(oldest_first ${PUCHIMERAN_NEWS_VERSIONS})
  list(REVERSE oldest_first)
  set(previous_date "")
  foreach(version IN LISTS oldest_first)
    set(date ${PUCHIMERAN_NEWS_DATE_${version}})
    if(date STREQUAL previous_date)
      math(EXPR hour "${hour} + 1")
    else()
      set(hour 0)
    endif()
    set(previous_date ${date})
    set(hour_${version} ${hour})
  endforeach()
  set(changelog "")
  foreach(version IN LISTS PUCHIMERAN_NEWS_VERSIONS)
    execute_process(COMMAND date -R -u -d "${PUCHIMERAN_NEWS_DATE_${version}} ${hour_${version}}:00 UTC"
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "puchimeran (${version}) unstable; urgency=medium\n\n")
    foreach(item IN LISTS PUCHIMERAN_NEWS_ITEMS_${version})
      string(REPLACE " " ";" words "${item}")
      set(line "  *")
      foreach(word IN LISTS words)
        string(REPLACE "@SEMICOLON@" ";" word "${word}")
        string(LENGTH "${line} ${word}" length)
        if(length GREATER 79 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
          string(APPEND changelog "${line}\n")
          set(line "   ")
        endif()
        string(APPEND line " ${word}")
      endforeach()
      string(APPEND changelog "${line}\n")
    endforeach()
    string(APPEND changelog "\n -- ${PUCHIMERAN_MAINTAINER}  ${date}\n\n")
  endforeach()
  string(STRIP "${changelog}" changelog)
  file(WRITE ${CMAKE_BINARY_DIR}/linux/changelog.new "${changelog}\n")
  configure_file(${CMAKE_BINARY_DIR}/linux/changelog.new ${CMAKE_BINARY_DIR}/linux/changelog COPYONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/linux/changelog.gz
                     COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/linux/changelog
                     DEPENDS ${CMAKE_BINARY_DIR}/linux/changelog)
  add_custom_target(puchimeran_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/linux/changelog.gz)
  install(FILES ${linux_dir}/debian/copyright ${CMAKE_BINARY_DIR}/linux/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME puchimeran)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${PUCHIMERAN_MAINTAINER}")
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Beyond the linked libraries: a Japanese Gothic font for the screen text (found through
  # fontconfig) and the OpenGL library that libepoxy opens at run time.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic, libgl1")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D arcade shooter")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Steer a ship across a flat playfield while blocks advance toward it in seven
lanes; two armaments fire on their own. Shots wear blocks down until they
burst into tumbling debris; coloured armed blocks hand over a new armament or
clear the whole field. A game lasts 90 seconds. Plays with the keyboard or a
gamepad.")
  include(CPack)
endif()
