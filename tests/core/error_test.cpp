/*
 * Checks the error tables, raise_error, the boxes recorded by the headless backend and the paths
 * that end the process. The lifecycle_test fixture resets flags, error state, events and scripted
 * answers around each fixture test, so a pending error or box script never leaks into the next
 * test. The message table and the critical table are looked up separately. Non-critical errors
 * reach a yes/no dialog that either continues, clearing the error, or stops and parks the program
 * thread.
 */
#include "core_test_support.h"
#include "runtime/core/error_messages.h"

#include <csignal>
#include <string>

namespace {

using error_reporting = lifecycle_test;

struct critical_case {
    int32_t code;
    const char* message;
    const char* caption;
};

// Codes 257 and 502 to 518 share one message and differ only by caption number: #1 for 257, then
// #2 to #18. The other nine codes carry the plain caption.
const critical_case critical_cases[] = {
    {11, "Division by zero", "Critical Error"},
    {256, "Out of stack space", "Critical Error"},
    {257, "Out of memory", "Critical Error #1"},
    {259, "Cannot find dynamic library file", "Critical Error"},
    {260, "Sub/Function does not exist in dynamic library", "Critical Error"},
    {261, "Sub/Function does not exist in dynamic library", "Critical Error"},
    {262, "Function unavailable in VAPOR", "Critical Error"},
    {263, "Paths/Filename illegal in VAPOR", "Critical Error"},
    {270, "_GL command called outside of SUB _GL's scope", "Critical Error"},
    {271, "END/SYSTEM called within SUB _GL's scope", "Critical Error"},
    {502, "Out of memory", "Critical Error #2"},
    {503, "Out of memory", "Critical Error #3"},
    {504, "Out of memory", "Critical Error #4"},
    {505, "Out of memory", "Critical Error #5"},
    {506, "Out of memory", "Critical Error #6"},
    {507, "Out of memory", "Critical Error #7"},
    {508, "Out of memory", "Critical Error #8"},
    {509, "Out of memory", "Critical Error #9"},
    {510, "Out of memory", "Critical Error #10"},
    {511, "Out of memory", "Critical Error #11"},
    {512, "Out of memory", "Critical Error #12"},
    {513, "Out of memory", "Critical Error #13"},
    {514, "Out of memory", "Critical Error #14"},
    {515, "Out of memory", "Critical Error #15"},
    {516, "Out of memory", "Critical Error #16"},
    {517, "Out of memory", "Critical Error #17"},
    {518, "Out of memory", "Critical Error #18"},
};

TEST(critical_table, holds_the_27_codes_with_message_and_caption) {
    for (const critical_case& c : critical_cases) {
        critical_error_text text;
        ASSERT_TRUE(critical_error_lookup(c.code, &text)) << c.code;
        EXPECT_STREQ(text.message, c.message) << c.code;
        EXPECT_STREQ(text.caption, c.caption) << c.code;
    }
    // Counting exactly 27 while scanning -5 to 1999 shows that no code in that range outside the
    // table is critical.
    int critical = 0;
    for (int32_t code = -5; code < 2000; ++code) {
        critical_error_text text;
        critical += critical_error_lookup(code, &text) ? 1 : 0;
    }
    EXPECT_EQ(critical, 27);
}

TEST(message_table, has_68_messages_and_unprintable_for_the_rest) {
    int printable = 0;
    for (uint32_t code = 0; code < 2000; ++code)
        printable += std::string(error_message(code)) != "Unprintable error" ? 1 : 0;
    // Code 11 has no message here although it is critical, so the message table does not contain
    // the critical codes.
    EXPECT_EQ(printable, 68);
    EXPECT_STREQ(error_message(5), "Illegal function call");
    EXPECT_STREQ(error_message(258), "Invalid handle");
    EXPECT_STREQ(error_message(313), "Source and destination memory have been freed");
    EXPECT_STREQ(error_message(11), "Unprintable error");
    EXPECT_STREQ(error_message(15), "Unprintable error");
}

TEST_F(error_reporting, critical_box_shows_message_caption_ok_and_system_modal) {
    // Code 5 has no critical entry, yet the box still shows its ordinary message under the plain
    // caption.
    const critical_case shown[] = {critical_cases[0],
                                   critical_cases[2],
                                   critical_cases[26],
                                   {5, "Illegal function call", "Critical Error"}};
    for (const critical_case& c : shown) {
        headless::clear_shown_boxes();
        show_critical_error_box(c.code);
        auto boxes = headless::shown_boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.code;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].style, platform::box_ok | platform::box_system_modal);
    }
}

TEST_F(error_reporting, raise_records_the_first_error_only) {
    // The first raise records 9, returns it and sets hook_request. The later raise of 13 returns
    // the 9 still pending, and no box appears.
    EXPECT_EQ(raise_error(9), 9);
    EXPECT_EQ(errors.pending_error.load(), 9u);
    EXPECT_EQ(program_flags.hook_request.load(), 1);
    program_flags.hook_request.store(0);
    EXPECT_EQ(raise_error(13), 9);
    EXPECT_EQ(errors.pending_error.load(), 9u);
    EXPECT_TRUE(headless::shown_boxes().empty());
}

TEST_F(error_reporting, codes_below_one_record_error_5) {
    for (int32_t code : {0, -3, INT32_MIN}) {
        // Clearing the pending error each round stops the first-error rule from hiding how 0, -3
        // and INT32_MIN each map to error 5.
        errors.pending_error.store(0);
        EXPECT_EQ(raise_error(code), 5) << code;
        EXPECT_EQ(errors.pending_error.load(), 5u) << code;
    }
}

struct dialog_case {
    uint32_t code;
    uint32_t line;
    int answer;
    const char* caption;
    const char* text;
};

TEST_F(error_reporting, dialog_shows_line_message_and_continues_on_yes_or_a_failed_box) {
    // Yes, a failed box and the raw answer 2 all continue, clearing the error and leaving
    // stop_request at 0. The caption carries the code even when the message is unprintable, and
    // the largest 32-bit line number prints in full.
    const dialog_case cases[] = {
        {5, 14, platform::answer_yes, "Unhandled Error #5",
         "Line:14\nIllegal function call\nContinue?"},
        {15, 3, platform::answer_yes, "Unhandled Error #15",
         "Line:3\nUnprintable error\nContinue?"},
        {258, 0, platform::answer_failed, "Unhandled Error #258",
         "Line:0\nInvalid handle\nContinue?"},
        {5, 4294967295u, 2, "Unhandled Error #5",
         "Line:4294967295\nIllegal function call\nContinue?"},
    };
    for (const dialog_case& c : cases) {
        headless::clear_shown_boxes();
        headless::script_answers({c.answer});
        errors.pending_error.store(c.code);
        errors.error_line = c.line;
        show_error_dialog();
        EXPECT_EQ(errors.pending_error.load(), 0u) << c.text;
        EXPECT_EQ(program_flags.stop_request.load(), 0) << c.text;
        auto boxes = headless::shown_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].style, platform::box_yes_no | platform::box_system_modal);
    }
}

TEST_F(error_reporting, no_or_ok_stops_the_program_and_parks_its_thread) {
    for (int answer : {platform::answer_no, platform::answer_ok}) {
        // Each round starts from fresh state, because the previous round's parked thread keeps
        // sleeping and the stop it caused would otherwise carry over.
        reset_state(program_flags);
        reset_state(errors);
        headless::script_answers({answer});
        errors.pending_error.store(5);
        errors.error_line = 14;
        // A stopping answer parks the caller for good, so the dialog runs on its own thread; the
        // error stays pending.
        EXPECT_TRUE(parks([] { show_error_dialog(); })) << answer;
        EXPECT_EQ(program_flags.stop_request.load(), 1) << answer;
        EXPECT_EQ(errors.pending_error.load(), 5u) << answer;
    }
}

TEST(error_report, memory_block_errors_are_critical_without_continue) {
    error_report report;
    // Codes 300 to 313 build a critical report that carries the code in its caption and has no
    // Continue question; 299 and 314 check both edges.
    build_error_report(300, 7, &report);
    EXPECT_TRUE(report.critical);
    EXPECT_STREQ(report.caption, "Critical Error #300");
    EXPECT_STREQ(report.text, "Line:7\nMemory region out of range");
    build_error_report(313, 1, &report);
    EXPECT_TRUE(report.critical);
    build_error_report(299, 1, &report);
    EXPECT_FALSE(report.critical);
    build_error_report(314, 1, &report);
    EXPECT_FALSE(report.critical);
}

TEST_F(error_reporting, alert_boxes_are_captioned_alert_with_ok) {
    alert_box("list_add: failed to allocate new buffer, structure size:");
    // INT32_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int.
    alert_number_box(-2147483647 - 1);
    alert_number_box(42);
    auto boxes = headless::shown_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "list_add: failed to allocate new buffer, structure size:");
    EXPECT_EQ(boxes[1].text, "-2147483648");
    EXPECT_EQ(boxes[2].text, "42");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Alert");
        EXPECT_EQ(box.style, platform::box_ok);
    }
}

// Each critical path ends the process at once with exit code 0.
TEST(critical_exit_DeathTest, ends_the_process_with_exit_code_0) {
    // The threadsafe style re-executes the test binary for each death test instead of forking,
    // which matters because other tests leave detached parked threads alive.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(critical_error(257), ::testing::ExitedWithCode(0), "");
    // Raising a critical code exits at once rather than recording a pending error.
    EXPECT_EXIT(raise_error(11), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(raise_error(518), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            errors.pending_error.store(300);
            errors.error_line = 7;
            show_error_dialog();
        },
        ::testing::ExitedWithCode(0), "");
}

// Integer division faults on x86 only: arm64, for one, gives the quotient 0.
#if defined(__x86_64__) || defined(__i386__)
// Faults on purpose: the undefined-behaviour check must let the processor trap.
__attribute__((no_sanitize("integer-divide-by-zero"))) void divide_by_zero() {
    // volatile keeps the compiler from folding or removing the division, so the processor really
    // executes it.
    volatile int32_t zero = 0;
    volatile int32_t quotient = 7 / zero;
    (void)quotient;
}
#endif

TEST(critical_exit_DeathTest, arithmetic_fault_ends_the_process) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Raising SIGFPE directly checks the handler on every architecture, including those where
    // integer division does not trap.
    EXPECT_EXIT(
        {
            install_arithmetic_fault_handler();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(0), "");
#if defined(__x86_64__) || defined(__i386__)
    // A real integer division fault on another thread.
    EXPECT_EXIT(
        {
            install_arithmetic_fault_handler();
            std::thread program(divide_by_zero);
            program.join();
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
