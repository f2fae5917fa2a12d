# The tolerance analyses' extra checks: a separate Python implementation of
# the tolerance model against tempnet tolerance, the guide's tolerance screen
# in tmux, and the benchmark driver.
# The Monte Carlo's inner loops gain from -O3 (independent Newton solutions
# side by side); no fast-math, so the figures stay those of the plain build.
set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/core/tolerance_model.cpp
    ${CMAKE_SOURCE_DIR}/core/tolerance_monte_carlo.cpp
    PROPERTIES COMPILE_OPTIONS -O3)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

# The system Python first: it is the one that has numpy.
find_program(TOLERANCE_PYTHON NAMES python3 HINTS /usr/bin)
if(TOLERANCE_PYTHON)
  add_test(NAME tolerance.independent_model
    COMMAND ${TOLERANCE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/tolerance/check_tolerance.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
  set_tests_properties(tolerance.independent_model PROPERTIES LABELS unit TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

add_test(NAME guide.e2e_tolerance
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/guide/e2e_tolerance.sh
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat)
set_tests_properties(guide.e2e_tolerance PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)

# bench/tolerance/run.sh drives it; not a test.
add_executable(bench_tolerance ${CMAKE_SOURCE_DIR}/bench/tolerance/bench_tolerance.cpp)
tempnet_target_options(bench_tolerance)
target_link_libraries(bench_tolerance PRIVATE tempnet_core)
