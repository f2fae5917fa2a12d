# What every layer shares and nothing else: UTF-8 decode, encode, columns, cut.
add_library(base STATIC ${CMAKE_SOURCE_DIR}/base/utf8.cpp)
tempnet_target_options(base)
target_include_directories(base PUBLIC ${CMAKE_SOURCE_DIR})

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

add_executable(base_tests ${CMAKE_SOURCE_DIR}/tests/base/utf8_test.cpp)
tempnet_target_options(base_tests)
target_link_libraries(base_tests PRIVATE base GTest::gtest_main)
gtest_discover_tests(base_tests PROPERTIES LABELS unit)
