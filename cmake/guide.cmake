# tempnet: the guide's screens over the kit, joined with the design core.
file(GLOB guide_screen_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/guide/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/guide/thermistor/*_screen.cpp
    ${CMAKE_SOURCE_DIR}/guide/design/*_screen.cpp)
if(guide_screen_sources)
  add_library(guide_screens STATIC ${guide_screen_sources})
  target_include_directories(guide_screens PUBLIC ${CMAKE_SOURCE_DIR}/guide ${CMAKE_SOURCE_DIR})
  target_link_libraries(guide_screens PUBLIC kit tempnet_core pc)
endif()

# The terminal platform comes with pc; until it is there, no executable.
if(EXISTS ${CMAKE_SOURCE_DIR}/guide/main.cpp AND EXISTS ${CMAKE_SOURCE_DIR}/pc/terminal_platform.h)
  add_executable(tempnet ${CMAKE_SOURCE_DIR}/guide/main.cpp)
  target_link_libraries(tempnet PRIVATE guide_screens)
  # The command line (tempnet with arguments) lives in its own library.
  if(TARGET tempnet_cli)
    target_link_libraries(tempnet PRIVATE tempnet_cli)
    target_compile_definitions(tempnet PRIVATE TEMPNET_WITH_CLI=1)
  endif()
  install(TARGETS tempnet RUNTIME DESTINATION bin)

  # tempnet's first screens in tmux at 80x25.
  add_test(NAME guide.e2e_shell
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_shell.sh $<TARGET_FILE:tempnet>)
  set_tests_properties(guide.e2e_shell PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()

# Screen-flow tests of the guide (headless, scripted keys).
file(GLOB guide_flow_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/guide/*_test.cpp)
if(guide_flow_test_sources)
  add_executable(guide_flow_tests ${guide_flow_test_sources})
  target_link_libraries(guide_flow_tests PRIVATE guide_screens GTest::gtest_main)
  target_compile_definitions(guide_flow_tests PRIVATE
      TEMPNET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(guide_flow_tests PROPERTIES LABELS flow)
endif()

# Report saving end to end: a second save under the same name asks first.
if(TARGET tempnet)
  add_test(NAME guide.e2e_overwrite
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_overwrite.sh $<TARGET_FILE:tempnet>
              ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
  set_tests_properties(guide.e2e_overwrite PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()

# Whole journeys in tmux: diskmenu into tempnet to a saved report, and a new
# thermistor fitted, saved and chosen.
if(TARGET tempnet)
  add_test(NAME guide.e2e_journeys
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_journeys.sh $<TARGET_FILE:diskmenu> $<TARGET_FILE:tempnet>)
  set_tests_properties(guide.e2e_journeys PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()

# Start-up benchmark driver (bench/startup/run.sh; not a test).
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/startup/startup_bench.cpp)
  add_executable(bench_startup ${CMAKE_SOURCE_DIR}/bench/startup/startup_bench.cpp)
endif()
