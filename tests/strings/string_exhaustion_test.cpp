// Memory exhaustion in the string arenas and the static area ends the process through
// critical_error with the code of the allocation that failed.
#include "runtime/backends/headless/headless.h"
#include "runtime/strings/runtime_string.h"
#include "runtime/strings/static_area.h"
#include "runtime/strings/strings_memory.h"
#include "tests/strings/string_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

void print_code(int32_t code) { std::fprintf(stderr, "critical %d\n", code); }

// Takes 65,537 records and gives them back, so that later strings need no new record block.
void warm_record_supply() {
    for (int i = 0; i < 65537; ++i)
        string_from_text("x");
    free_temporaries(1, 0);
}

// Start-up of the strings and the static area with each of its allocations failing in turn:
// every one ends in an "Out of memory" box and exit code 0, never in a crash.
void start_strings() {
    strings_startup();
    static_area_init();
}

TEST(string_startup_exhaustion, every_allocation_ends_in_its_critical_box) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fail_allocation_number(1000000);
    start_strings();
    int64_t allocations = allocations_counted();
    fail_allocation_number(0);
    ASSERT_GE(allocations, 6) << "free stack, record block, pool, three lists, static area";
    for (int64_t n = 1; n <= allocations; ++n)
        EXPECT_EXIT(
            {
                headless::print_boxes(true);
                fail_allocation_number(n);
                start_strings();
                std::fprintf(stderr, "survived\n");
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "Critical Error #[0-9]*: Out of memory")
            << "allocation " << n;
}

struct exhaustion_case {
    const char* name;
    int32_t code;
    std::function<void()> run;
};

class exhaustion : public ::testing::TestWithParam<exhaustion_case> {};

TEST_P(exhaustion, ends_the_process_with_its_critical_code) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const exhaustion_case& c = GetParam();
    EXPECT_EXIT(
        {
            strings_test_set_critical_observer(print_code);
            strings_startup();
            static_area_init();
            c.run();
            std::fprintf(stderr, "survived\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "critical " + std::to_string(c.code) + "\n");
}

const exhaustion_case exhaustion_cases[] = {
    {"static_area_block", 504,
     [] {
         fail_allocation_number(1);
         static_alloc(2 << 20);
     }},
    {"free_stack_growth", 508,
     [] {
         strings_init();
         for (int i = 0; i < 65537; ++i)
             string_from_text("x");
         free_temporaries(2, 0); // fills the free stack exactly
         fail_allocation_number(1);
         free_temporaries(1, 0);
     }},
    {"record_block", 508,
     [] {
         strings_init();
         for (int i = 0; i < 65536; ++i)
             string_from_text("x");
         fail_allocation_number(1);
         string_from_text("one record too many");
     }},
    {"conventional_list_growth", 509,
     [] {
         strings_init();
         warm_record_supply();
         for (int i = 0; i < 65536; ++i)
             string_new_conventional(0, true);
         fail_allocation_number(1);
         string_new_conventional(0, true);
     }},
    {"main_list_growth", 510,
     [] {
         strings_init();
         warm_record_supply();
         string_free(string_new(8 << 20, false)); // a pool that never fills below
         for (int i = 0; i < 65536; ++i)
             string_new(0, false);
         fail_allocation_number(1);
         string_new(0, false);
     }},
    {"temporary_list_growth", 511,
     [] {
         strings_init();
         for (int i = 0; i < 65535; ++i)
             string_from_text("x");
         fail_allocation_number(1);
         string_from_text("x");
     }},
    {"main_pool_growth", 512,
     [] {
         fail_allocation_number(1);
         string_new(2 << 20, true);
     }},
    {"conventional_area_full", 513, [] { string_new_conventional(70000, false); }},
    // Lengths beyond what a string can hold end here too, not in a wrapped length.
    {"absurd_main_length", 512, [] { string_new(0xFFFFFFFFu, false); }},
    {"absurd_conventional_length", 513, [] { string_new_conventional(0xFFFFFFFFu, true); }},
    {"conventional_descriptors", 514,
     [] {
         for (;;)
             string_new_conventional(0, false);
     }},
    {"fixed_descriptors", 515,
     [] {
         for (;;)
             string_new_fixed(conventional_area_start() + 64, 4, false);
     }},
};

INSTANTIATE_TEST_SUITE_P(codes, exhaustion, ::testing::ValuesIn(exhaustion_cases),
                         [](const ::testing::TestParamInfo<exhaustion_case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
