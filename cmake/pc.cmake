# The PC text-mode platform on a POSIX terminal.
file(GLOB pc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pc/*.cpp)
add_library(pc STATIC ${pc_sources})
target_include_directories(pc PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(pc PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(pc PRIVATE ${CURSES_LIBRARIES})

file(GLOB pc_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/pc/*.cpp)
if(pc_test_sources)
  add_executable(pc_tests ${pc_test_sources})
  target_link_libraries(pc_tests PRIVATE pc GTest::gtest_main)
  gtest_discover_tests(pc_tests PROPERTIES LABELS unit)
endif()
