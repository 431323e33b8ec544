# Closes a window the way a window manager does, for the real-window tests.
add_executable(x11_close desktop/x11_close.cpp)
target_link_libraries(x11_close PRIVATE PkgConfig::X11)

# Registers the tests of the desktop build in `bindir` (this build, or another build of the same
# sources such as the sanitized one) with names starting with `prefix`, the environment `env`,
# and, when `fixture` is given, after the test that builds it.
# `has_fuzzer`: the build has the libFuzzer targets (PUCHIMERAN_FUZZ).
function(puchimeran_desktop_tests prefix bindir env fixture has_fuzzer)
  if(prefix STREQUAL "asan.")
    set(build_name "Linux x86-64, Clang with the sanitizers")
  else()
    set(build_name "Linux x86-64, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  set(tests ${prefix}unit ${prefix}backend ${prefix}fuzz.mqo ${prefix}fuzz.replay)
  add_test(NAME ${prefix}unit COMMAND ${bindir}/tests/unit_tests --gtest_brief=1
           WORKING_DIRECTORY ${bindir}/tests/unit-work)
  add_test(NAME ${prefix}backend COMMAND ${bindir}/tests/backend_tests --gtest_brief=1)
  file(GLOB seeds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/*.mqo
       ${CMAKE_CURRENT_SOURCE_DIR}/data/models/*.mqo ${CMAKE_SOURCE_DIR}/data/model/*.mqo)
  add_test(NAME ${prefix}fuzz.mqo
           COMMAND ${bindir}/tests/mqo_fuzz_driver --inputs 400000 --seconds 10 ${seeds})
  file(GLOB replays CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/replays/*.replay)
  # Beside the committed replays, which start on the title (where [C] resets the armaments),
  # games under way written by craft_replay: each armament current, an armed block of each kind
  # at the ship, so that the first mutations already reach the pickups.
  set(seed_dir ${CMAKE_CURRENT_BINARY_DIR}/${prefix}replay-seeds)
  add_test(NAME ${prefix}fuzz.replay_seeds COMMAND ${bindir}/tests/craft_replay ${seed_dir})
  set_tests_properties(${prefix}fuzz.replay_seeds PROPERTIES LABELS "unit;fuzz" TIMEOUT 120
                       FIXTURES_SETUP ${prefix}replay_seeds ENVIRONMENT "${env}")
  foreach(kind 1 2 3 11 12 13 21)
    list(APPEND replays ${seed_dir}/under-way-kind-${kind}.replay)
  endforeach()
  list(APPEND replays ${seed_dir}/under-way-first-armaments.replay)
  add_test(NAME ${prefix}fuzz.replay
           COMMAND ${bindir}/tests/replay_fuzz_driver --inputs 20000 --seconds 10 ${replays})
  set_tests_properties(${prefix}fuzz.replay PROPERTIES FIXTURES_REQUIRED ${prefix}replay_seeds)
  set_tests_properties(${prefix}unit ${prefix}backend ${prefix}fuzz.mqo ${prefix}fuzz.replay
                       PROPERTIES LABELS unit TIMEOUT 900 ENVIRONMENT "${env}")
  # The committed replays, verified by this build's own player binary.
  puchimeran_replay_test(${prefix}replay.verify "${build_name}" ${bindir}/puchimeran)
  set_tests_properties(${prefix}replay.verify PROPERTIES LABELS unit ENVIRONMENT "${env}")
  list(APPEND tests ${prefix}replay.verify)
  # The version the build description gives, as the player's binary prints it.
  # It runs in a folder of its own: like every start of the game it empties the two log files in
  # its working folder, which the unit tests are writing in theirs.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${prefix}version-work)
  add_test(NAME ${prefix}tool.version COMMAND ${bindir}/puchimeran --version
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${prefix}version-work)
  set_tests_properties(${prefix}tool.version PROPERTIES LABELS unit TIMEOUT 60 ENVIRONMENT "${env}"
                       PASS_REGULAR_EXPRESSION "^puchimeran ${PROJECT_VERSION}\n$")
  list(APPEND tests ${prefix}tool.version)
  if(has_fuzzer)
    # A minute under libFuzzer. New inputs it finds go to tests/fuzz/corpus/ in the build folder
    # (the seeds stay as they are); an input that crashes, hangs or eats memory fails the test
    # and is left in tests/fuzz/artifacts/ there.
    set(fuzz ${bindir}/tests/fuzz)
    add_test(NAME ${prefix}fuzz.mqo_libfuzzer
             COMMAND ${bindir}/tests/mqo_fuzz -max_total_time=60 -rss_limit_mb=2048 -timeout=10
                     -print_final_stats=1 -artifact_prefix=${fuzz}/artifacts/ ${fuzz}/corpus
                     ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus ${CMAKE_CURRENT_SOURCE_DIR}/data/models
                     ${CMAKE_SOURCE_DIR}/data/model)
    set_tests_properties(${prefix}fuzz.mqo_libfuzzer PROPERTIES LABELS fuzz TIMEOUT 300
                         ENVIRONMENT "${env}")
    add_test(NAME ${prefix}fuzz.replay_libfuzzer
             COMMAND ${bindir}/tests/replay_fuzz -max_total_time=30 -rss_limit_mb=2048 -timeout=10
                     -print_final_stats=1 -artifact_prefix=${fuzz}/artifacts/ ${fuzz}/replay-corpus
                     ${CMAKE_CURRENT_SOURCE_DIR}/data/replays ${seed_dir})
    set_tests_properties(${prefix}fuzz.replay_libfuzzer PROPERTIES LABELS fuzz TIMEOUT 300
                         ENVIRONMENT "${env}" FIXTURES_REQUIRED ${prefix}replay_seeds)
    list(APPEND tests ${prefix}fuzz.mqo_libfuzzer ${prefix}fuzz.replay_libfuzzer)
  endif()

  # mqo-info: a face of twelve corners counts once; names print in UTF-8; unapplied attributes
  # are named; a texture named outside the model's folder or naming a Windows device is refused,
  # with the reason; a file that is no model is refused.
  set(info ${bindir}/tools/mqo-info)
  set(models ${CMAKE_CURRENT_SOURCE_DIR}/data/models)
  add_test(NAME ${prefix}tool.mqo_info COMMAND ${info} ${CMAKE_SOURCE_DIR}/data/model/block.mqo)
  add_test(NAME ${prefix}tool.mqo_info_ngons COMMAND ${info} ${models}/attributes_ngons.mqo)
  add_test(NAME ${prefix}tool.mqo_info_texture_outside COMMAND ${info} ${models}/texture_outside.mqo)
  add_test(NAME ${prefix}tool.mqo_info_refuses COMMAND ${info} ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
  set_tests_properties(${prefix}tool.mqo_info PROPERTIES
                       PASS_REGULAR_EXPRESSION "\"block\": 8 vertices, 6 faces, drawn")
  set_tests_properties(${prefix}tool.mqo_info_ngons PROPERTIES PASS_REGULAR_EXPRESSION
    "0 \"赤\".*\"dial\": 18 vertices, 2 faces, drawn as 14 triangles\n    not applied: curved surface")
  set_tests_properties(${prefix}tool.mqo_info_texture_outside PROPERTIES PASS_REGULAR_EXPRESSION
    "texture +[^\n]*/red_green\\.bmp\n.*texture +\\.\\.[^ ]+secret\\.png refused: it leaves the model's folder \\(drawn untextured\\)\n.*texture +NUL\\.png refused: it names a Windows device")
  set_tests_properties(${prefix}tool.mqo_info_refuses PROPERTIES WILL_FAIL TRUE)
  set(info_tests ${prefix}tool.mqo_info ${prefix}tool.mqo_info_ngons
      ${prefix}tool.mqo_info_texture_outside ${prefix}tool.mqo_info_refuses)
  set_tests_properties(${info_tests} PROPERTIES LABELS unit TIMEOUT 60 ENVIRONMENT "${env}")
  list(APPEND tests ${info_tests})

  # Mesa's software OpenGL allocates from code that is unloaded again when the window closes, so
  # its leftovers cannot be told apart from ours: a sanitized build's window tests run without
  # leak detection (every other check stays on).
  string(REPLACE "detect_leaks=1" "detect_leaks=0" window_env "${env}")
  foreach(name ${GL_TESTS})
    add_test(NAME ${prefix}gl.${name}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/with_xvfb.sh ${bindir}/tests/gl_${name})
    set_tests_properties(${prefix}gl.${name} PROPERTIES TIMEOUT 300)
    list(APPEND tests ${prefix}gl.${name})
    list(APPEND window_tests ${prefix}gl.${name})
  endforeach()
  # The real binary, started by shell scripts: with no display, and in a real window under Xvfb
  # with keys sent by xdotool and screenshots checked pixel by pixel.
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/test_*.sh)
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    string(REGEX REPLACE "^test_" "" name ${name})
    add_test(NAME ${prefix}window.${name}
             COMMAND bash ${script} ${bindir}/puchimeran ${CMAKE_SOURCE_DIR}/data)
    # The replay test shows a recorded game at its pace and then plays one: some minutes, more
    # on a loaded machine.
    if(name STREQUAL replay)
      set_tests_properties(${prefix}window.${name} PROPERTIES TIMEOUT 1800)
    else()
      set_tests_properties(${prefix}window.${name} PROPERTIES TIMEOUT 900)
    endif()
    list(APPEND tests ${prefix}window.${name})
    list(APPEND window_tests ${prefix}window.${name})
  endforeach()
  set(window_env "X11_CLOSE=${bindir}/tests/x11_close" ${window_env})
  set_tests_properties(${window_tests} PROPERTIES LABELS window RESOURCE_LOCK ${prefix}display
                       ENVIRONMENT "${window_env}")
  if(fixture)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED ${fixture})
  endif()
  if(prefix)
    # Another build's tests also carry its name as a label ("asan").
    string(REGEX REPLACE "\\.$" "" build_label ${prefix})
    set_property(TEST ${tests} APPEND PROPERTY LABELS ${build_label})
  endif()
endfunction()
