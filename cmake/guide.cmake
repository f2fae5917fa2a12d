# tempnet: the guide's screens over the kit and the design core; with
# arguments it runs the command line instead.
# Every sub-folder of guide/; main.cpp is the program's own.
file(GLOB_RECURSE guide_screen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/guide/*/*.cpp)
add_library(guide_screens STATIC ${guide_screen_sources})
tempnet_target_options(guide_screens ${TEMPNET_FRONT_END_LEVEL})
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

# The guide's journeys in tmux at 80x25, all registered here, one line each:
# tests/guide/e2e_<name>.sh runs as the test guide.e2e_<name> with the
# arguments given (status 77, skipped, without tmux).
function(guide_tmux_test name)
  add_test(NAME guide.e2e_${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_${name}.sh ${ARGN})
  set_tests_properties(guide.e2e_${name} PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endfunction()
set(tempnet_program $<TARGET_FILE:tempnet>)
set(shipped_library ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
# tempnet's first screens.
guide_tmux_test(shell ${tempnet_program})
# Report saving end to end: a second save under the same name asks first.
guide_tmux_test(overwrite ${tempnet_program} ${shipped_library})
# Whole journeys: diskmenu into tempnet to a saved report, and a new
# thermistor fitted, saved and chosen.
guide_tmux_test(journeys $<TARGET_FILE:diskmenu> ${tempnet_program})
# The plot screen, in colour and with NO_COLOR.
guide_tmux_test(plot ${tempnet_program} ${shipped_library})
# The tolerance screen.
guide_tmux_test(tolerance ${tempnet_program} ${shipped_library})
# Parts and findings: the result screen's warnings, the RT form's checks and
# best pair, and the report after a new pair.
guide_tmux_test(parts ${tempnet_program} ${shipped_library})
# The chooser refuses the library in use; --library starts the guide on another.
guide_tmux_test(library_guard ${tempnet_program} ${shipped_library})
# Design files both ways round: saved by the guide and opened by the command
# line, saved by the command line and opened by the guide.
guide_tmux_test(design_file ${tempnet_program} ${shipped_library})
# The schematic screen, in colour and with NO_COLOR.
guide_tmux_test(schematic ${tempnet_program} ${shipped_library})

# Start-up benchmark driver (bench/startup/run.sh; not a test).
add_executable(bench_startup ${CMAKE_SOURCE_DIR}/bench/startup/startup_bench.cpp)
tempnet_target_options(bench_startup)

