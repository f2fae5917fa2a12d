# The guide's numerical and file core: no screen code, tested and benchmarked alone.
set(TEMPNET_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(tempnet_core STATIC
    ${TEMPNET_ROOT}/guide/thermistor/number_format.cpp
    ${TEMPNET_ROOT}/guide/thermistor/thermistor_model.cpp
    ${TEMPNET_ROOT}/guide/thermistor/thermistor_library.cpp
    ${TEMPNET_ROOT}/guide/thermistor/thermistor_fit.cpp
    ${TEMPNET_ROOT}/guide/design/e96.cpp
    ${TEMPNET_ROOT}/guide/design/parameter_check.cpp
    ${TEMPNET_ROOT}/guide/design/network.cpp
    ${TEMPNET_ROOT}/guide/design/evaluation.cpp
    ${TEMPNET_ROOT}/guide/design/report.cpp
    ${TEMPNET_ROOT}/guide/design/vts_table.cpp)
target_include_directories(tempnet_core PUBLIC ${TEMPNET_ROOT}/guide ${TEMPNET_ROOT})
# The fit reads large data files with one thread per core.
find_package(Threads REQUIRED)
target_link_libraries(tempnet_core PUBLIC Threads::Threads)
target_compile_features(tempnet_core PUBLIC cxx_std_20)
# No fused multiply-add: the order of operations decides the last digits.
target_compile_options(tempnet_core PRIVATE -Wall -Wextra -Wshadow -ffp-contract=off)

if(EXISTS ${TEMPNET_ROOT}/bench/fit/bench_fit.cpp)
    add_executable(bench_fit ${TEMPNET_ROOT}/bench/fit/bench_fit.cpp)
    target_link_libraries(bench_fit PRIVATE tempnet_core)
    target_compile_options(bench_fit PRIVATE -Wall -Wextra -Wshadow)
endif()

find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()
file(GLOB TEMPNET_CORE_TESTS CONFIGURE_DEPENDS ${TEMPNET_ROOT}/tests/core/*_test.cpp)
add_executable(core_tests ${TEMPNET_CORE_TESTS})
target_link_libraries(core_tests PRIVATE tempnet_core GTest::gtest GTest::gtest_main)
target_compile_options(core_tests PRIVATE -Wall -Wextra -Wshadow -ffp-contract=off)
target_compile_definitions(core_tests PRIVATE TEMPNET_DATA_DIR="${TEMPNET_ROOT}/data")
gtest_discover_tests(core_tests PROPERTIES LABELS unit)

# Regenerates data/coeffcnt.dat from the datasheet tables; the shipped
# library must be exactly what it makes.
if(EXISTS ${TEMPNET_ROOT}/data/make_library.cpp)
add_executable(make_library ${TEMPNET_ROOT}/data/make_library.cpp)
target_link_libraries(make_library PRIVATE tempnet_core)
target_compile_options(make_library PRIVATE -Wall -Wextra -Wshadow)
add_test(NAME core.shipped_library_regenerates
    COMMAND ${CMAKE_COMMAND}
        -DTOOL=$<TARGET_FILE:make_library> -DDATA=${TEMPNET_ROOT}/data
        -DOUT=${CMAKE_CURRENT_BINARY_DIR}/coeffcnt.regenerated
        -P ${TEMPNET_ROOT}/tests/core/shipped_library_check.cmake)
set_tests_properties(core.shipped_library_regenerates PROPERTIES LABELS unit)
endif()
