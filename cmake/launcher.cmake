# diskmenu, the launcher: screen routines, window stack, main program.
add_library(launcher_core STATIC
    ${CMAKE_SOURCE_DIR}/launcher/video.cpp
    ${CMAKE_SOURCE_DIR}/launcher/console.cpp
    ${CMAKE_SOURCE_DIR}/launcher/windows.cpp
    ${CMAKE_SOURCE_DIR}/launcher/launcher.cpp)
tempnet_target_options(launcher_core)
target_include_directories(launcher_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(launcher_core PUBLIC pc PRIVATE tempnet_version)

add_executable(diskmenu ${CMAKE_SOURCE_DIR}/launcher/main.cpp)
tempnet_target_options(diskmenu)
target_link_libraries(diskmenu PRIVATE launcher_core)
install(TARGETS diskmenu RUNTIME DESTINATION bin)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

add_executable(launcher_unit_tests
    ${CMAKE_SOURCE_DIR}/tests/launcher/video_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/launcher/windows_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/launcher/module_command_test.cpp)
tempnet_target_options(launcher_unit_tests)
target_link_libraries(launcher_unit_tests PRIVATE launcher_core GTest::gtest_main)
gtest_discover_tests(launcher_unit_tests TEST_PREFIX launcher. PROPERTIES LABELS unit)

add_executable(launcher_flow_tests ${CMAKE_SOURCE_DIR}/tests/launcher/launcher_flow_test.cpp)
tempnet_target_options(launcher_flow_tests)
target_link_libraries(launcher_flow_tests PRIVATE launcher_core tempnet_version GTest::gtest_main)
gtest_discover_tests(launcher_flow_tests TEST_PREFIX launcher. PROPERTIES LABELS flow)

# The built diskmenu in tmux at 80x25, beside a stand-in tempnet.
add_test(NAME launcher.diskmenu_e2e
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher/diskmenu_e2e.sh $<TARGET_FILE:diskmenu>)
set_tests_properties(launcher.diskmenu_e2e PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
