# The PC text-mode platform on a POSIX terminal.
file(GLOB pc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pc/*.cpp)
add_library(pc STATIC ${pc_sources})
tempnet_target_options(pc)
target_include_directories(pc PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(pc PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(pc PUBLIC base PRIVATE ${CURSES_LIBRARIES})

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

file(GLOB pc_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/pc/*.cpp)
add_executable(pc_tests ${pc_test_sources})
tempnet_target_options(pc_tests)
target_link_libraries(pc_tests PRIVATE pc GTest::gtest_main)
gtest_discover_tests(pc_tests PROPERTIES LABELS unit)

# End-to-end: a small program on the real terminal platform, driven in tmux.
add_executable(pc_e2e_probe ${CMAKE_SOURCE_DIR}/tests/pc/probe/e2e_probe.cpp)
tempnet_target_options(pc_e2e_probe)
target_link_libraries(pc_e2e_probe PRIVATE pc)
set_target_properties(pc_e2e_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME pc_terminal_e2e
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/pc_terminal_test.sh $<TARGET_FILE:pc_e2e_probe>)
set_tests_properties(pc_terminal_e2e PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120)
