# What a Linux desktop reads from the installed game: the desktop entry, the AppStream metainfo
# (made from the project's version at configure time), the icons' sizes and the replay type. Then the Debian
# package, built in build-package/ (tools/package-deb.sh, a Release build of its own for /usr
# with Debian's hardening flags) and looked over by lintian.
set(PACKAGE_DIR ${CMAKE_SOURCE_DIR}/platform/linux/package)
add_test(NAME install.desktop_entry
         COMMAND desktop-file-validate ${PACKAGE_DIR}/jp.puchimeran.puchimeran.desktop)
add_test(NAME install.metainfo COMMAND appstreamcli validate --no-net
         ${CMAKE_BINARY_DIR}/jp.puchimeran.puchimeran.metainfo.xml)
add_test(NAME install.icons COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/check_icons.sh
         ${PACKAGE_DIR}/icons)
add_test(NAME install.replay_type COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/check_replay_type.sh
         ${CMAKE_BINARY_DIR})
set_tests_properties(install.desktop_entry install.metainfo install.icons install.replay_type PROPERTIES
                     LABELS install TIMEOUT 60)
