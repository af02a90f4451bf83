// Break, Pause and Alt+Enter are acted on by the runtime and never reach the program.
#include "tests/input/keyboard_fixture.h"

namespace {

// The keys in held are pressed before code. stop is the value expected in stop_request afterwards.
struct break_case {
    const char* name;
    std::vector<int32_t> held;
    int32_t code;
    uint8_t stop;
    bool paused = false; // Pause pressed first: a break must not merely end the pause
};

// Scroll Lock and the alias break only while Ctrl is held. Break itself needs no modifier.
const break_case break_cases[] = {
    {"break", {}, key_break, 1},
    {"ctrl_scroll_lock", {key_ctrl_left}, key_scroll_lock, 1},
    {"ctrl_alias", {key_ctrl_right}, key_ctrl_break_alias, 1},
    {"alias_without_ctrl_is_no_break", {}, key_ctrl_break_alias, 0},
    {"scroll_lock_without_ctrl_is_no_break", {}, key_scroll_lock, 0},
    {"break_while_paused", {}, key_break, 1, true},
    {"ctrl_scroll_lock_while_paused", {key_ctrl_left}, key_scroll_lock, 1, true},
};

class break_key : public keyboard_test, public ::testing::WithParamInterface<break_case> {};

TEST_P(break_key, stops_the_program) {
    const break_case& c = GetParam();
    for (int32_t code : c.held)
        key_down(code);
    if (c.paused) press_and_release(key_pause);
    // The hit count is taken before the key, so a stopping key must add no hit.
    size_t hits_before = hit_codes().size();
    key_down(c.code);
    EXPECT_EQ(program_flags.stop_request.load(), c.stop);
    EXPECT_EQ(program_flags.close_request.load(), 0u) << "a break never asks to close";
    if (c.stop != 0) {
        EXPECT_EQ(hit_codes().size(), hits_before) << "a break goes nowhere else";
    }
    // No case may leave a key pair waiting for the program.
    EXPECT_TRUE(waiting_pairs().empty());
    if (c.paused) {
        EXPECT_EQ(program_flags.program_paused.load() & 1, 1)
            << "a break leaves the pause to the stop";
    }
}

INSTANTIATE_TEST_SUITE_P(keys, break_key, ::testing::ValuesIn(break_cases), case_name());

// A press of Break through the hook requests a stop and marks the key held. The release clears the
// held state.
TEST_F(keyboard_test, ctrl_break_arrives_through_the_message_hook) {
    EXPECT_EQ(window_message_hook(window_message_key, key_break, 1), 0);
    EXPECT_EQ(program_flags.stop_request.load(), 1);
    EXPECT_EQ(key_is_held(key_break), 1);
    EXPECT_EQ(window_message_hook(window_message_key, key_break, 0), 0);
    EXPECT_EQ(key_is_held(key_break), 0);
}

// Pause sets bit 0 of program_paused and requests the hook. Only the next key resumes the program,
// and that key is not queued. Its release is still recorded as a hit, and a later key is queued
// normally.
TEST_F(keyboard_test, pause_holds_until_the_next_key_which_it_swallows) {
    EXPECT_EQ(window_message_hook(window_message_key, key_pause, 1), 0);
    EXPECT_EQ(program_flags.program_paused.load() & 1, 1);
    EXPECT_EQ(program_flags.hook_request.load(), 1);
    window_message_hook(window_message_key, key_pause, 0);
    EXPECT_EQ(program_flags.program_paused.load() & 1, 1) << "releasing Pause does not resume";

    press_and_release('a');
    EXPECT_EQ(program_flags.program_paused.load() & 1, 0);
    EXPECT_TRUE(waiting_pairs().empty()) << "the resuming key is consumed";
    EXPECT_EQ(hit_codes(), (std::vector<int>{-key_pause, -'a'}));

    press_and_release('b');
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'b', 48}}));
}

TEST_F(keyboard_test, ctrl_num_lock_pauses) {
    key_down(key_ctrl_left);
    key_down(key_num_lock);
    EXPECT_EQ(program_flags.program_paused.load() & 1, 1);
    EXPECT_EQ(program_flags.hook_request.load(), 1);
}

// The press of Enter with Alt held sets full_screen_request to 1. A second press sets
// full_screen_smooth. Neither press is queued for the program.
TEST_F(keyboard_test, alt_enter_cycles_presentation_and_stores_nothing) {
    key_down(key_alt_left);
    window_message_hook(window_message_key, 13, 1);
    window_message_hook(window_message_key, 13, 0);
    EXPECT_EQ(presentation.full_screen_request, 1);
    EXPECT_EQ(presentation.full_screen_smooth, 0);
    window_message_hook(window_message_key, 13, 1);
    EXPECT_EQ(presentation.full_screen_smooth, 1);
    EXPECT_TRUE(waiting_pairs().empty());
    EXPECT_EQ(hit_codes(), (std::vector<int>{key_alt_left, -13}))
        << "only the release of Enter is hit";
}

TEST_F(keyboard_test, enter_without_alt_is_an_ordinary_key) {
    window_message_hook(window_message_key, 13, 1);
    // -1 means no presentation change was requested.
    EXPECT_EQ(presentation.full_screen_request, -1);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{13, 28}}));
}

// The close type sets close_request. Code 0, and types 0, 3 and 4, return -1 and change no state.
TEST_F(keyboard_test, message_hook_types) {
    EXPECT_EQ(window_message_hook(window_message_close, 0, 0), 0);
    EXPECT_EQ(program_flags.close_request.load(), 1u);
    EXPECT_EQ(window_message_hook(window_message_key, 0, 1), -1) << "code 0 is no key";
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(window_message_hook(0, 0, 0), -1);
    EXPECT_EQ(window_message_hook(3, key_break, 1), -1);
    EXPECT_EQ(window_message_hook(4, key_break, 1), -1);
    EXPECT_EQ(program_flags.stop_request.load(), 0);
}

// Type 2 takes every key of the window system by its code, the keys a window library
// cannot name (Pause, Break, the keypad keys in either role) as well as the others.
TEST_F(keyboard_test, message_hook_keys) {
    const int32_t codes[] = {
        key_pause, key_break, key_keypad_digit_0, key_keypad_enter, key_keypad_cursor_0,
        'a',       0x3B00,    key_shift_left,
    };
    for (const int32_t code : codes) {
        SCOPED_TRACE(code);
        // reset clears the state between codes, so held() reflects only the current code.
        reset();
        EXPECT_EQ(window_message_hook(window_message_key, code, 1), 0);
        EXPECT_EQ(key_is_held(code), 1);
        EXPECT_EQ(window_message_hook(window_message_key, code, 0), 0);
        EXPECT_TRUE(held().empty());
    }
}

} // namespace
