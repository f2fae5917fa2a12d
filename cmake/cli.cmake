# tempnet with arguments: one file per command (cli/*_command.cpp) over the design core.
file(GLOB tempnet_cli_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cli/*.cpp)
find_package(nlohmann_json 3 REQUIRED)
add_library(tempnet_cli STATIC ${tempnet_cli_sources})
tempnet_target_options(tempnet_cli ${TEMPNET_FRONT_END_LEVEL})
target_include_directories(tempnet_cli PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tempnet_cli PUBLIC tempnet_core
    PRIVATE CLI11::CLI11 nlohmann_json::nlohmann_json tempnet_version)
# One translation unit: every command file would otherwise compile CLI11's and
# nlohmann-json's inline code again. Names local to a file must differ
# between files.
set_target_properties(tempnet_cli PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

# The command line run as a program (tempnet, defined with the guide; a
# generator expression may name it before).
add_test(NAME cli.commands
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/cli_commands.sh $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR})
set_tests_properties(cli.commands PROPERTIES LABELS e2e)

file(GLOB tempnet_cli_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*_test.cpp)
add_executable(cli_tests ${tempnet_cli_tests})
tempnet_target_options(cli_tests)
target_link_libraries(cli_tests PRIVATE tempnet_cli tempnet_version GTest::gtest GTest::gtest_main)
target_compile_definitions(cli_tests PRIVATE
    TEMPNET_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    TEMPNET_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
gtest_discover_tests(cli_tests PROPERTIES LABELS unit)

# Hostile input through the built tempnet (defined with the guide): every case
# ends in time with its status and message. Labelled unit so that the
# sanitizer pass runs the limits too.
add_test(NAME cli.hostile_cases
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cli/hostile_cases.sh $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR})
set_tests_properties(cli.hostile_cases PROPERTIES LABELS unit TIMEOUT 600)
