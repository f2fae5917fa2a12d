# The design sheet, the schematic and self-heating: tests against the built
# tempnet. The sheet is rendered in headless Chromium (status 77, skipped,
# when Chromium, its driver or selenium is missing).
if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

find_program(SHEET_PYTHON python3)
if(SHEET_PYTHON)
  add_test(NAME sheet.browser
    COMMAND ${SHEET_PYTHON} ${CMAKE_SOURCE_DIR}/tests/sheet/check_sheet.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR}/sheet_check)
  set_tests_properties(sheet.browser PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
  add_test(NAME sheet.self_heating
    COMMAND ${SHEET_PYTHON} ${CMAKE_SOURCE_DIR}/tests/sheet/check_self_heating.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(sheet.self_heating PROPERTIES LABELS unit)
endif()

