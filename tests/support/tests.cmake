# Helpers the test programs share (tests/support/): the allocation counter replaces the global
# operator new of whichever program links it.
add_library(test_allocation_counter OBJECT support/allocation_counter.cpp)
target_include_directories(test_allocation_counter PUBLIC ${CMAKE_SOURCE_DIR})
# Replays of games under way set up by hand (support/crafted_replays.h), and the program that
# writes them for the tests of the real programs and as the replay fuzzer's seeds.
add_library(test_crafted_replays STATIC support/crafted_replays.cpp)
target_link_libraries(test_crafted_replays PUBLIC puchimeran_game)
target_include_directories(test_crafted_replays PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(craft_replay replay/craft_replay.cpp)
target_link_libraries(craft_replay PRIVATE test_crafted_replays)
