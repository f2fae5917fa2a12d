# tempnet with arguments: list, fit and design over the design core.
find_package(CLI11 CONFIG REQUIRED)

file(GLOB tempnet_cli_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/guide/cli/*.cpp)
add_library(tempnet_cli STATIC ${tempnet_cli_sources})
target_include_directories(tempnet_cli PUBLIC ${CMAKE_SOURCE_DIR}/guide ${CMAKE_SOURCE_DIR})
target_link_libraries(tempnet_cli PUBLIC tempnet_core PRIVATE CLI11::CLI11)

file(GLOB tempnet_cli_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*_test.cpp)
add_executable(cli_tests ${tempnet_cli_tests})
target_link_libraries(cli_tests PRIVATE tempnet_cli GTest::gtest GTest::gtest_main)
target_compile_definitions(cli_tests PRIVATE
    TEMPNET_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    TEMPNET_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
gtest_discover_tests(cli_tests PROPERTIES LABELS unit)

# The built tempnet itself, when the guide's entry point is there.
if(EXISTS ${CMAKE_SOURCE_DIR}/guide/main.cpp AND EXISTS ${CMAKE_SOURCE_DIR}/tests/cli/cli_commands.sh)
  add_test(NAME cli.commands
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/cli_commands.sh $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR})
  set_tests_properties(cli.commands PROPERTIES LABELS e2e)
endif()
