# tempnet with arguments: one file per command (cli/*_command.cpp) over the design core.
file(GLOB tempnet_cli_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cli/*.cpp)
find_package(nlohmann_json 3 REQUIRED)
add_library(tempnet_cli STATIC ${tempnet_cli_sources})
tempnet_target_options(tempnet_cli)
target_include_directories(tempnet_cli PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tempnet_cli PUBLIC tempnet_core PRIVATE CLI11::CLI11 nlohmann_json::nlohmann_json)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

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
