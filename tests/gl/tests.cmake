# Tests that need a real OpenGL context (under Xvfb, started by the test) are GoogleTest
# programs too; each file in gl/ is its own program so that each gets a fresh display.
file(GLOB GL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gl/*.cpp)
set(GL_TESTS)
foreach(source ${GL_TEST_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  list(APPEND GL_TESTS ${name})
  add_executable(gl_${name} ${source})
  target_link_libraries(gl_${name} PRIVATE puchimeran_game GTest::gtest GTest::gtest_main
                                           puchimeran_backend PkgConfig::SDL2 PkgConfig::EPOXY)
endforeach()
target_compile_definitions(gl_render_test PRIVATE PUCHIMERAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_compile_definitions(gl_picture_test PRIVATE PUCHIMERAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(gl_render_test PRIVATE test_allocation_counter)
target_link_libraries(gl_overlay_test PRIVATE test_allocation_counter)
