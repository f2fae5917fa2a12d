# tempnet: the guide's screens over the kit and the design core; with
# arguments it runs the command line instead.
file(GLOB guide_screen_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/guide/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/guide/flow/*.cpp
    ${CMAKE_SOURCE_DIR}/guide/thermistor/*.cpp
    ${CMAKE_SOURCE_DIR}/guide/design/*.cpp)
add_library(guide_screens STATIC ${guide_screen_sources})
tempnet_target_options(guide_screens)
target_include_directories(guide_screens PUBLIC ${CMAKE_SOURCE_DIR}/guide ${CMAKE_SOURCE_DIR})
target_link_libraries(guide_screens PUBLIC kit tempnet_core pc PRIVATE tempnet_version)

add_executable(tempnet ${CMAKE_SOURCE_DIR}/guide/main.cpp)
tempnet_target_options(tempnet)
target_link_libraries(tempnet PRIVATE guide_screens tempnet_cli)
install(TARGETS tempnet RUNTIME DESTINATION bin)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

# Screen-flow tests of the guide (headless, scripted keys).
file(GLOB guide_flow_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/guide/*_test.cpp)
add_executable(guide_flow_tests ${guide_flow_test_sources})
tempnet_target_options(guide_flow_tests)
target_link_libraries(guide_flow_tests PRIVATE guide_screens GTest::gtest_main)
target_compile_definitions(guide_flow_tests PRIVATE TEMPNET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(guide_flow_tests PROPERTIES LABELS flow)

# The command line run as a program.
add_test(NAME cli.commands
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/cli_commands.sh $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR})
set_tests_properties(cli.commands PROPERTIES LABELS e2e)

# A second implementation of the design arithmetic, in Python, run against the
# built tempnet: reports and fits must agree byte for byte.
find_program(CROSSCHECK_PYTHON python3)
if(CROSSCHECK_PYTHON)
  add_test(NAME crosscheck.design_reports_and_fits
    COMMAND ${CROSSCHECK_PYTHON} ${CMAKE_SOURCE_DIR}/tests/crosscheck/run_crosscheck.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(crosscheck.design_reports_and_fits PROPERTIES LABELS unit)
  # An exhaustive search in Python for the parts --pick best chooses.
  add_test(NAME crosscheck.part_choice
    COMMAND ${CROSSCHECK_PYTHON} ${CMAKE_SOURCE_DIR}/tests/crosscheck/part_choice_check.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(crosscheck.part_choice PROPERTIES LABELS unit)
endif()

# tempnet's first screens in tmux at 80x25.
add_test(NAME guide.e2e_shell
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_shell.sh $<TARGET_FILE:tempnet>)
# Report saving end to end: a second save under the same name asks first.
add_test(NAME guide.e2e_overwrite
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_overwrite.sh $<TARGET_FILE:tempnet>
            ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
# Whole journeys in tmux: diskmenu into tempnet to a saved report, and a new
# thermistor fitted, saved and chosen.
add_test(NAME guide.e2e_journeys
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_journeys.sh
            $<TARGET_FILE:diskmenu> $<TARGET_FILE:tempnet>)
# Parts and findings: the result screen's warnings, the RT form's checks and
# best pair, and the report after a new pair.
add_test(NAME guide.e2e_parts
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_parts.sh
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
# The chooser refuses the library in use; --library starts the guide on another.
add_test(NAME guide.e2e_library_guard
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_library_guard.sh $<TARGET_FILE:tempnet>
            ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
set_tests_properties(guide.e2e_shell guide.e2e_overwrite guide.e2e_journeys guide.e2e_parts guide.e2e_library_guard
    PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)

# Start-up benchmark driver (bench/startup/run.sh; not a test).
add_executable(bench_startup ${CMAKE_SOURCE_DIR}/bench/startup/startup_bench.cpp)
tempnet_target_options(bench_startup)

# Design files both ways round in tmux: saved by the guide and opened by the
# command line, saved by the command line and opened by the guide.
add_test(NAME guide.e2e_design_file
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_design_file.sh $<TARGET_FILE:tempnet>
            ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
set_tests_properties(guide.e2e_design_file PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
