# The Windows build under Wine: the unit and backend tests, what the zip's programs import, the
# unpacked zip started on Xvfb and without a display, a DLL planted beside the program not
# loaded. Every Wine program runs in a prefix of its own, a copy of one template made once
# (tools/lib/wine-prefix.sh).
set(WINDOWS_DIR ${CMAKE_SOURCE_DIR}/build-windows)
set(WINDOWS_ZIP ${WINDOWS_DIR}/puchimeran-${PROJECT_VERSION}-windows-x64.zip)
set(WINE_RUN ${CMAKE_SOURCE_DIR}/tools/lib/wine-run.sh)
# The longest build (the libraries for Windows, then the game and its tests) gets a little more of
# the processor than the other builds, still far less than the tests.
add_test(NAME windows.build COMMAND nice -n 15 bash ${CMAKE_SOURCE_DIR}/tools/build-windows.sh --tests)
set_tests_properties(windows.build PROPERTIES FIXTURES_SETUP windows_build TIMEOUT 3600
                     COST ${BUILD_COST})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/windows-unit-work)
add_test(NAME windows.unit COMMAND bash ${WINE_RUN} ${WINDOWS_DIR}/tests/unit_tests.exe --gtest_brief=1
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/windows-unit-work)
add_test(NAME windows.backend COMMAND bash ${WINE_RUN} ${WINDOWS_DIR}/tests/backend_tests.exe --gtest_brief=1)
add_test(NAME windows.imports COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/check_imports.sh ${WINDOWS_ZIP})
add_test(NAME windows.zip_start
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_zip_start.sh ${WINDOWS_ZIP})
add_test(NAME windows.zip_no_display
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_zip_no_display.sh ${WINDOWS_ZIP})
add_test(NAME windows.planted_dll
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_planted_dll.sh ${WINDOWS_ZIP})
# A log file of another account's is left as it was.
add_test(NAME windows.log_owner
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_log_owner.sh ${WINDOWS_ZIP})
set_tests_properties(windows.log_owner PROPERTIES SKIP_RETURN_CODE 77)
# The installer: silent install, the installed game started, a replay opened from another folder
# and double-clicked, a file that is not a replay double-clicked (a message box), the registry,
# and the silent uninstall leaving nothing of its own.
set(WINDOWS_SETUP ${WINDOWS_DIR}/puchimeran-${PROJECT_VERSION}-windows-x64-setup.exe)
add_test(NAME windows.installer
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_installer.sh ${WINDOWS_SETUP} ${WINDOWS_ZIP})
# A crafted replay (an armed block that hands over no armament) on the zip's program: the
# verifier's status 2, the reason on standard error or in a message box, then the title.
add_test(NAME windows.crafted_replay
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/test_crafted_replay.sh ${WINDOWS_ZIP}
                 $<TARGET_FILE:craft_replay>)
set(WINE_TEMPLATE ${CMAKE_CURRENT_BINARY_DIR}/wine-template)
add_test(NAME windows.wine_template COMMAND bash -c
         "source ${CMAKE_SOURCE_DIR}/tools/lib/wine-prefix.sh && rm -rf ${WINE_TEMPLATE} && wine_template_make ${WINE_TEMPLATE}")
set_tests_properties(windows.wine_template PROPERTIES FIXTURES_SETUP wine_template TIMEOUT 600)
# The committed replays, verified by the game's .exe (its standard output reaches the test
# through Wine).
puchimeran_replay_test(windows.replay "Windows x86-64 (MinGW-w64, under Wine)"
                       bash ${WINE_RUN} ${WINDOWS_DIR}/puchimeran.exe)
# The zip's version, licences and font (tests/release/check_contents.sh).
add_test(NAME windows.zip_contents COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/check_contents.sh
         zip ${WINDOWS_ZIP} ${PROJECT_VERSION})
set_tests_properties(windows.zip_contents PROPERTIES LABELS windows FIXTURES_REQUIRED windows_build
                     TIMEOUT 60)
set(WINE_TESTS windows.unit windows.backend windows.imports windows.zip_start
    windows.zip_no_display windows.planted_dll windows.log_owner windows.replay windows.installer
    windows.crafted_replay)
set_tests_properties(windows.build windows.wine_template ${WINE_TESTS} PROPERTIES LABELS windows)
set_tests_properties(${WINE_TESTS} PROPERTIES FIXTURES_REQUIRED "windows_build;wine_template"
                     TIMEOUT 900 ENVIRONMENT "PUCHIMERAN_WINE_TEMPLATE=${WINE_TEMPLATE}")
set_tests_properties(windows.zip_start windows.planted_dll windows.installer windows.crafted_replay
                     PROPERTIES RESOURCE_LOCK display)
