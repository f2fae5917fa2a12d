# The design core: thermistor model, library file, fit, the design pipeline,
# reports. No screen code: it builds, is tested and benchmarked without pc/ and kit/.
file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/*.cpp)
add_library(tempnet_core STATIC ${core_sources})
tempnet_target_options(tempnet_core)
target_include_directories(tempnet_core PUBLIC ${CMAKE_SOURCE_DIR})
# The fit reads large data files with one thread per core.
target_link_libraries(tempnet_core PUBLIC Threads::Threads base)
# The number scanner's decimal conversion (header only, Debian libfast-float-dev).
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
target_include_directories(tempnet_core PRIVATE ${FAST_FLOAT_INCLUDE_DIR})
# Design files are JSON (header only, Debian nlohmann-json3-dev, which the
# command line needs too); no core header names it.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(tempnet_core PRIVATE nlohmann_json::nlohmann_json)
# No fused multiply-add: the order of operations decides the last digits.
target_compile_options(tempnet_core PRIVATE -ffp-contract=off)
# The Monte Carlo's inner loops gain from -O3 (independent Newton solutions
# side by side); no fast-math, so the figures stay those of the plain build.
# Found by name, wherever in core/ they live.
set(core_o3_sources ${core_sources})
list(FILTER core_o3_sources INCLUDE REGEX "/tolerance_(model|monte_carlo)\\.cpp$")
set_source_files_properties(${core_o3_sources} PROPERTIES COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O3>)
# The hint names the installed library; a program run from another prefix
# finds it by the same relative path from its own folder.
include(GNUInstallDirs)
set(TEMPNET_SHIPPED_LIBRARY ${CMAKE_INSTALL_FULL_DATADIR}/tempnet/coeffcnt.dat)
file(RELATIVE_PATH TEMPNET_SHIPPED_LIBRARY_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${TEMPNET_SHIPPED_LIBRARY})
target_compile_definitions(tempnet_core PRIVATE
    TEMPNET_SHIPPED_LIBRARY="${TEMPNET_SHIPPED_LIBRARY}"
    TEMPNET_SHIPPED_LIBRARY_FROM_BIN="${TEMPNET_SHIPPED_LIBRARY_FROM_BIN}"
    # A program run from this build tree's bin/ names the source tree's library.
    TEMPNET_BUILD_BIN="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TEMPNET_SOURCE_LIBRARY="${CMAKE_SOURCE_DIR}/data/coeffcnt.dat")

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

# The SVG read back as XML, its points against the model computed in Python,
# and rendered by rsvg-convert (status 77, skipped, when that is missing).
find_program(PLOT_PYTHON python3)
if(PLOT_PYTHON)
  add_test(NAME plot.svg_read_back
    COMMAND ${PLOT_PYTHON} ${CMAKE_SOURCE_DIR}/tests/core/check_svg.py
            $<TARGET_FILE:tempnet> ${CMAKE_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR}/plot_svg)
  set_tests_properties(plot.svg_read_back PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
endif()
