# The design core: thermistor model, library file, fit, the design pipeline,
# reports. No screen code: it builds, is tested and benchmarked without pc/ and kit/.
file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/*.cpp)
add_library(tempnet_core STATIC ${core_sources})
tempnet_target_options(tempnet_core)
target_include_directories(tempnet_core PUBLIC ${CMAKE_SOURCE_DIR})
# The fit reads large data files with one thread per core.
target_link_libraries(tempnet_core PUBLIC Threads::Threads base)
# The number scanner's decimal conversion (header only, Debian libfast-float-dev).
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
target_include_directories(tempnet_core PRIVATE ${FAST_FLOAT_INCLUDE_DIR})
# No fused multiply-add: the order of operations decides the last digits.
target_compile_options(tempnet_core PRIVATE -ffp-contract=off)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

add_executable(bench_fit ${CMAKE_SOURCE_DIR}/bench/fit/bench_fit.cpp)
tempnet_target_options(bench_fit)
target_link_libraries(bench_fit PRIVATE tempnet_core)

file(GLOB core_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*_test.cpp)
add_executable(core_tests ${core_test_sources})
tempnet_target_options(core_tests)
target_link_libraries(core_tests PRIVATE tempnet_core GTest::gtest GTest::gtest_main)
target_compile_options(core_tests PRIVATE -ffp-contract=off)
target_compile_definitions(core_tests PRIVATE TEMPNET_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
gtest_discover_tests(core_tests PROPERTIES LABELS unit)

# Regenerates data/coeffcnt.dat from the datasheet tables; the shipped
# library must be exactly what it makes.
add_executable(make_library ${CMAKE_SOURCE_DIR}/data/make_library.cpp)
tempnet_target_options(make_library)
target_link_libraries(make_library PRIVATE tempnet_core)
add_test(NAME core.shipped_library_regenerates
    COMMAND ${CMAKE_COMMAND}
        -DTOOL=$<TARGET_FILE:make_library> -DDATA=${CMAKE_SOURCE_DIR}/data
        -DOUT=${CMAKE_CURRENT_BINARY_DIR}/coeffcnt.regenerated
        -P ${CMAKE_SOURCE_DIR}/tests/core/shipped_library_check.cmake)
set_tests_properties(core.shipped_library_regenerates PROPERTIES LABELS unit)

# Saves and reads through the built tempnet (defined with the guide; a
# generator expression may name it before): concurrent processes, file size
# limits, devices, odd line ends.
add_test(NAME core.library_saves
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/core/library_saves.sh $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(core.library_saves PROPERTIES LABELS e2e TIMEOUT 300)
