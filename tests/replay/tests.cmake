# The committed replays (tests/data/replays/) verified by one build's code, by
# tests/replay/verify.sh: `name` is the test's, `build` names the build in its report, and the
# rest is the command that verifies a replay.
function(puchimeran_replay_test name build)
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/replay/verify.sh "${build}" ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
