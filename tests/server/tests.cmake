# The score server: puchimeran-scores against a PostgreSQL cluster each test starts in a folder of
# its own (a socket there, no TCP), as the postgres system user when run as root; everything
# listens on 127.0.0.1 only. server_game_maker records the days' games the tests send, on the
# headless device. Label server: PostgreSQL 15 and the score server's libraries
# (tools/lib/install-deps.sh server); the page's test needs Chromium too.
if(PUCHIMERAN_SCORES_BUILT)
  add_executable(server_game_maker server/make_daily_game.cpp)
  target_link_libraries(server_game_maker PRIVATE puchimeran_game)
  add_executable(server_tests server/score_server_test.cpp server/score_load_test.cpp)
  target_link_libraries(server_tests PRIVATE puchimeran_scores GTest::gtest GTest::gtest_main)
  target_compile_definitions(server_tests PRIVATE
    PUCHIMERAN_SCORES_BIN="$<TARGET_FILE:puchimeran-scores>"
    PUCHIMERAN_BIN="$<TARGET_FILE:puchimeran>"
    SERVER_GAME_MAKER_BIN="$<TARGET_FILE:server_game_maker>")
  foreach(case IN ITEMS ScoreServer ScoreLoad ScoreFaults)
    add_test(NAME server.${case} COMMAND server_tests --gtest_filter=${case}.*)
  endforeach()
  set_tests_properties(server.ScoreServer server.ScoreLoad server.ScoreFaults PROPERTIES
                       LABELS server TIMEOUT 900)
endif()
