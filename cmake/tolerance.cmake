# The tolerance analyses' extra checks: a separate Python implementation of
# the tolerance model against tempnet tolerance, and the benchmark driver.
# (The -O3 of the Monte Carlo's files is core.cmake's, the tolerance
# screen's tmux test guide.cmake's.)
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

# bench/tolerance/run.sh drives it; not a test.
add_executable(bench_tolerance ${CMAKE_SOURCE_DIR}/bench/tolerance/bench_tolerance.cpp)
tempnet_target_options(bench_tolerance)
target_link_libraries(bench_tolerance PRIVATE tempnet_core)
