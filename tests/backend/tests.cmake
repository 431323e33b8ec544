# Tests of the player's backend that need no display (key table, font search, gamepads, camera
# maths, corner sharing, the text cache, music volume, the installed game's state folder).
file(GLOB BACKEND_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/backend/*.cpp)
add_executable(backend_tests ${BACKEND_TEST_SOURCES})
target_link_libraries(backend_tests PRIVATE puchimeran_backend test_allocation_counter glm::glm
                                            GTest::gtest GTest::gtest_main PkgConfig::SDL2)
set_target_properties(backend_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
if(PUCHIMERAN_OS STREQUAL linux)
  target_sources(backend_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/backend/linux/working_folder_test.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/backend/linux/log_file_test.cpp)
endif()


if(WIN32)
  # The log file's owner; on its own, for windows.h's names.
  target_sources(backend_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/backend/windows/log_file_test.cpp)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/backend/windows/log_file_test.cpp
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_link_libraries(backend_tests PRIVATE advapi32)
  # Cross-built for Windows, the two programs above run under Wine; the host build's test suite
  # starts them (see "The Windows build under Wine" below). The font search finds the Gothic
  # shipped beside the program, as in the zip.
  add_custom_command(TARGET backend_tests POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf $<TARGET_FILE_DIR:backend_tests>/fonts/ipag.ttf)
endif()
