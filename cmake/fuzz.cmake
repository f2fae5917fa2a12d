# Fuzz targets for the parsers that read what users, files and terminals
# send: tests/fuzz/<name>_fuzz.cpp (one LLVMFuzzerTestOneInput each) with a
# seed corpus in tests/fuzz/corpus/<name>/.
#
# - With the tests, always: a replay driver runs the corpus and a fixed
#   number of seeded random mutations, as a unit test (so the sanitizer
#   build runs them too).
# - With TEMPNET_FUZZ=ON, in a clang build: libFuzzer executables, with the
#   libraries they use instrumented for coverage and built with the address
#   and undefined-behaviour sanitizers; each runs for TEMPNET_FUZZ_SECONDS
#   under the ctest label fuzz (scripts/test.sh makes that build in
#   build-fuzz).

option(TEMPNET_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(TEMPNET_FUZZ_SECONDS 20 CACHE STRING "Seconds each libFuzzer target runs under ctest")
# Seeded mutations each replay test runs (-DTEMPNET_FUZZ_MUTATIONS=N to change).
if(NOT DEFINED TEMPNET_FUZZ_MUTATIONS)
  set(TEMPNET_FUZZ_MUTATIONS 20000)
endif()

set(fuzz_targets number_scan library fit_reader key_decoder markup design_file design_options)
set(fuzz_libs_number_scan tempnet_core)
set(fuzz_libs_library tempnet_core)
set(fuzz_libs_design_file tempnet_core)
set(fuzz_libs_fit_reader tempnet_core)
set(fuzz_libs_key_decoder pc)
set(fuzz_libs_markup kit)
set(fuzz_libs_design_options tempnet_core)
# The fit reads a file per input: fewer replays keep it to seconds.
set(fuzz_mutations_fit_reader 1000)
# A design, its plot and a small Monte Carlo per input.
set(fuzz_mutations_design_options 1000)

if(TEMPNET_BUILD_TESTS)
  foreach(name IN LISTS fuzz_targets)
    add_executable(fuzz_${name}_replay
                   ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    tempnet_target_options(fuzz_${name}_replay)
    target_include_directories(fuzz_${name}_replay PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(fuzz_${name}_replay PRIVATE ${fuzz_libs_${name}})
    set_target_properties(fuzz_${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(DEFINED fuzz_mutations_${name})
      set(mutations ${fuzz_mutations_${name}})
    else()
      set(mutations ${TEMPNET_FUZZ_MUTATIONS})
    endif()
    add_test(NAME fuzz.${name}.replay
             COMMAND fuzz_${name}_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name} --mutations ${mutations})
    set_tests_properties(fuzz.${name}.replay PROPERTIES LABELS unit)
  endforeach()
endif()

if(NOT TEMPNET_FUZZ)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TEMPNET_FUZZ needs clang's libFuzzer: configure with CXX=clang++")
endif()
enable_testing()

set(fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(lib base tempnet_core pc kit)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${fuzz_sanitizers})
endforeach()

add_custom_target(fuzzers)
foreach(name IN LISTS fuzz_targets)
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp)
  tempnet_target_options(fuzz_${name})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
  target_link_libraries(fuzz_${name} PRIVATE ${fuzz_libs_${name}})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(fuzzers fuzz_${name})
  # New inputs go to the build folder; the seeds in the source tree are only read.
  # Crashing inputs go to fuzz-artifacts/<name>-crash-...
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
  file(MAKE_DIRECTORY ${work} ${artifacts})
  add_test(NAME fuzz.${name}
           COMMAND fuzz_${name} -max_total_time=${TEMPNET_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -max_len=4096 -print_final_stats=1 -artifact_prefix=${artifacts}/${name}-
                   ${work} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  math(EXPR fuzz_timeout "${TEMPNET_FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${fuzz_timeout})
endforeach()
