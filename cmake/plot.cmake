# The TS-voltage plot (SVG and the guide's screen) and the comparison of
# every thermistor: tests run against the built tempnet.
if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

# The SVG read back as XML, its points against the model computed in Python,
# and rendered by rsvg-convert (status 77, skipped, when that is missing).
find_program(PLOT_PYTHON python3)
if(PLOT_PYTHON)
  add_test(NAME plot.svg_read_back
    COMMAND ${PLOT_PYTHON} ${CMAKE_SOURCE_DIR}/tests/plot/check_svg.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR}/plot_svg)
  set_tests_properties(plot.svg_read_back PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
endif()

file(GLOB plot_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plot/*_test.cpp)
add_executable(plot_tests ${plot_test_sources})
tempnet_target_options(plot_tests)
target_link_libraries(plot_tests PRIVATE tempnet_core GTest::gtest GTest::gtest_main)
target_compile_definitions(plot_tests PRIVATE TEMPNET_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
gtest_discover_tests(plot_tests PROPERTIES LABELS unit)

# The plot screen in tmux at 80x25, in colour and with NO_COLOR.
add_test(NAME guide.e2e_plot
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_plot.sh $<TARGET_FILE:tempnet>
            ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
set_tests_properties(guide.e2e_plot PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
