# Unit tests: game and kit code on the headless device. They read fixtures and the game's models
# from the source tree, and run in a folder of their own (unit-work/), since the log files are
# opened in the working folder when a test program starts.
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/*.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE puchimeran_game test_allocation_counter test_crafted_replays glm::glm
                                         GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_definitions(unit_tests PRIVATE PUCHIMERAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Compiled a few files at a time: GoogleTest's headers are most of each file's compile time.
set_target_properties(unit_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
# Compiled on its own: it leaves the other files' batches as they were (some of them define
# helpers of the same name).
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/unit/daily_game_test.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/unit/replay_pace_test.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/unit-work)
