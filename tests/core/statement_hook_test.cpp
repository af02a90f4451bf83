/*
 * Tests statement_hook on the lifecycle_test fixture. With nothing to do, it clears the request. A
 * pending error is shown in a dialog with its line, or passed to the program's error handler,
 * whose answer decides a retry. A pause holds the calling thread, and an exit in progress parks
 * it. Threaded cases poll through wait_until and parks and read the stopped_threads bits.
 */
#include "core_test_support.h"

#include <atomic>

namespace {

using statement_hook_test = lifecycle_test;

TEST_F(statement_hook_test, with_nothing_to_do_clears_the_request_and_answers_no_retry) {
    program_flags.hook_request.store(1);
    EXPECT_FALSE(statement_hook(5));
    EXPECT_EQ(program_flags.hook_request.load(), 0);
    EXPECT_TRUE(headless::shown_boxes().empty());
    EXPECT_EQ(program_flags.stopped_threads.load(), 0u);
}

TEST_F(statement_hook_test, reports_a_pending_error_with_the_line_and_goes_on) {
    raise_error(error_illegal_function_call);
    // The dialog carries the line given to the hook. The error is then cleared and the hook
    // answers false.
    EXPECT_FALSE(statement_hook(14));
    EXPECT_EQ(errors.error_line, 14u);
    EXPECT_EQ(errors.pending_error.load(), 0u);
    auto boxes = headless::shown_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Unhandled Error #5");
    EXPECT_EQ(boxes[0].text, "Line:14\nIllegal function call\nContinue?");
}

struct handler_call {
    uint32_t code = 0;
    uint32_t line = 0;
    uint32_t pending_seen = 0;
    int calls = 0;
    int32_t answer = 0;
};
handler_call handler_seen;

// Saves what the handler received. pending_seen shows whether the error was cleared before the
// handler ran.
int32_t recording_error_handler(uint32_t code, uint32_t line) {
    handler_seen.code = code;
    handler_seen.line = line;
    handler_seen.pending_seen = errors.pending_error.load();
    handler_seen.calls++;
    return handler_seen.answer;
}

TEST_F(statement_hook_test, program_error_handler_replaces_the_dialog_and_may_ask_for_retry) {
    struct retry_case {
        int32_t answer;
        bool retry;
    };
    // Answer 1 asks for a retry; 0 and -1 do not. No dialog appears in any case.
    for (retry_case c : {retry_case{1, true}, retry_case{0, false}, retry_case{-1, false}}) {
        handler_seen = {};
        handler_seen.answer = c.answer;
        errors.program_error_handler = recording_error_handler;
        raise_error(52);
        EXPECT_EQ(statement_hook(21), c.retry) << c.answer;
        EXPECT_EQ(handler_seen.calls, 1);
        EXPECT_EQ(handler_seen.code, 52u);
        EXPECT_EQ(handler_seen.line, 21u);
        EXPECT_EQ(handler_seen.pending_seen, 0u);
        EXPECT_EQ(errors.error_line, 21u);
    }
    EXPECT_TRUE(headless::shown_boxes().empty());
}

TEST_F(statement_hook_test, holds_the_program_while_paused) {
    program_flags.program_paused.store(1);
    program_flags.hook_request.store(1);
    std::atomic<bool> returned{false};
    // Runs on its own thread because a pause blocks the hook; after 100 ms it must still be held.
    std::thread program([&] {
        statement_hook(3);
        returned.store(true);
    });
    platform::sleep_ms(100);
    EXPECT_FALSE(returned.load());
    // Only bit 0 holds the program.
    program_flags.program_paused.store(2);
    EXPECT_TRUE(wait_until([&] { return returned.load(); }));
    // Detaching when the thread never returned lets the test report a failure instead of hanging
    // in join.
    if (returned.load())
        program.join();
    else
        program.detach();
}

TEST_F(statement_hook_test, parks_when_the_process_is_ending) {
    // With exit in progress, the hook parks the thread without reporting the pending error and
    // leaves stop_request alone.
    program_flags.exit_in_progress.store(1);
    raise_error(error_illegal_function_call); // never reported once the process is ending
    EXPECT_TRUE(parks([] { statement_hook(8); }));
    EXPECT_TRUE(headless::shown_boxes().empty());
    EXPECT_EQ(program_flags.stop_request.load(), 0);
}

TEST_F(statement_hook_test, closing_the_window_during_a_pause_parks) {
    program_flags.program_paused.store(1);
    // A thread already held by a pause must notice the exit and park. It is detached rather than
    // joined, since the parked thread stays in the hook.
    std::thread program([] { statement_hook(2); });
    platform::sleep_ms(50);
    EXPECT_FALSE(program_thread_parked());
    program_flags.exit_in_progress.store(1);
    EXPECT_TRUE(wait_until(program_thread_parked));
    program.detach();
}

TEST_F(statement_hook_test, parked_thread_marks_only_its_own_bit) {
    // The timer's bit is set first; parking must add stopped_program_parked and keep that bit.
    program_flags.stopped_threads.store(stopped_timer_ended);
    EXPECT_TRUE(parks([] { park_program_thread(); }));
    EXPECT_EQ(program_flags.stopped_threads.load(), stopped_program_parked | stopped_timer_ended);
}

} // namespace
