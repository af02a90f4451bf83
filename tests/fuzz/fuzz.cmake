# The bodies of the fuzz targets run in the unit tests of every build, over seeded random
# bytes and the committed corpus (tests/fuzz/corpus/<target>/). With MANDEL_FUZZ (clang),
# each body is also a libFuzzer target mandel-fuzz-<target>.
option(MANDEL_FUZZ "Build the libFuzzer targets (clang)" OFF)

set(MANDEL_FUZZ_TARGETS keyboard strings printing screens extended)
set(MANDEL_FUZZ_STEPS tests/fuzz/keyboard_steps.cpp tests/fuzz/string_steps.cpp
    tests/fuzz/printing_steps.cpp tests/fuzz/screen_steps.cpp tests/fuzz/extended_steps.cpp)

# One build of the steps serves the unit tests and the libFuzzer targets.
add_library(mandel_fuzz_steps STATIC ${MANDEL_FUZZ_STEPS})
target_include_directories(mandel_fuzz_steps PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mandel_fuzz_steps PUBLIC mandel_app mandel_headless GTest::gtest)
test_code(mandel_fuzz_steps)
target_sources(mandel_tests PRIVATE tests/fuzz/random_runs_test.cpp)
target_link_libraries(mandel_tests PRIVATE mandel_fuzz_steps)
target_compile_definitions(mandel_tests PRIVATE
    MANDEL_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")

if(MANDEL_FUZZ)
    foreach(target ${MANDEL_FUZZ_TARGETS})
        add_executable(mandel-fuzz-${target} tests/fuzz/${target}_fuzz.cpp)
        target_link_libraries(mandel-fuzz-${target} PRIVATE mandel_fuzz_steps)
        target_link_options(mandel-fuzz-${target} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
