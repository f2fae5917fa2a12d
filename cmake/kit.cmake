# The text-window kit of the guide, drawn into pc's cell screen.
file(GLOB kit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kit/*.cpp)
add_library(kit STATIC ${kit_sources})
tempnet_target_options(kit)
target_include_directories(kit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kit PUBLIC pc)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

file(GLOB kit_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/kit/*.cpp)
add_executable(kit_tests ${kit_test_sources})
tempnet_target_options(kit_tests)
target_link_libraries(kit_tests PRIVATE kit GTest::gtest_main)
gtest_discover_tests(kit_tests PROPERTIES LABELS unit)
