# diskmenu, the launcher: screen routines, window stack, main program.
set(LAUNCHER_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(launcher_core STATIC
    ${LAUNCHER_ROOT}/launcher/video.cpp
    ${LAUNCHER_ROOT}/launcher/console.cpp
    ${LAUNCHER_ROOT}/launcher/windows.cpp
    ${LAUNCHER_ROOT}/launcher/launcher.cpp)
target_include_directories(launcher_core PUBLIC ${LAUNCHER_ROOT})
target_link_libraries(launcher_core PUBLIC pc)

add_executable(diskmenu ${LAUNCHER_ROOT}/launcher/main.cpp)
target_link_libraries(diskmenu PRIVATE launcher_core)
install(TARGETS diskmenu RUNTIME DESTINATION bin)

add_executable(launcher_unit_tests
    ${LAUNCHER_ROOT}/tests/launcher/video_test.cpp
    ${LAUNCHER_ROOT}/tests/launcher/windows_test.cpp
    ${LAUNCHER_ROOT}/tests/launcher/module_command_test.cpp)
target_link_libraries(launcher_unit_tests PRIVATE launcher_core GTest::gtest_main)
gtest_discover_tests(launcher_unit_tests TEST_PREFIX launcher. PROPERTIES LABELS unit)

add_executable(launcher_flow_tests ${LAUNCHER_ROOT}/tests/launcher/launcher_flow_test.cpp)
target_link_libraries(launcher_flow_tests PRIVATE launcher_core GTest::gtest_main)
gtest_discover_tests(launcher_flow_tests TEST_PREFIX launcher. PROPERTIES LABELS flow)

# The built diskmenu in tmux at 80x25, beside a stand-in tempnet.
add_test(NAME launcher.diskmenu_e2e
    COMMAND bash ${LAUNCHER_ROOT}/tests/launcher/diskmenu_e2e.sh $<TARGET_FILE:diskmenu>)
set_tests_properties(launcher.diskmenu_e2e PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
