# A second implementation of the design arithmetic, in Python, run against the
# built tempnet: reports and fits must agree byte for byte.
find_program(CROSSCHECK_PYTHON python3)
if(CROSSCHECK_PYTHON)
  add_test(NAME crosscheck.design_reports_and_fits
    COMMAND ${CROSSCHECK_PYTHON} ${CMAKE_SOURCE_DIR}/tests/crosscheck/run_crosscheck.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(crosscheck.design_reports_and_fits PROPERTIES LABELS unit)
endif()
