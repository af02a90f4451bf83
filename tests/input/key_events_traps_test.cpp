// Key traps and key texts of the key event table.
#include "runtime/strings/runtime_string.h"
#include "tests/input/keyboard_fixture.h"

namespace {

// Builds an active trap record owned by handler 7; every other field stays zero. The cases use
// state 1 for a trap that counts every press, 2 for one that remembers at most one event, and 0
// for off.
key_event_record trap(uint8_t state, int32_t key_code, int32_t alternative = 0) {
    key_event_record record{};
    record.handler_id = 7;
    record.state = state;
    record.key_code = key_code;
    record.alternative_key_code = alternative;
    return record;
}

// A user trap has key code 0 and matches by scan code and shift flags instead. The cases use flag
// bits 2 for either Shift, 4 for Ctrl, 8 for Alt, 32 for Num Lock, 64 for Caps Lock and 128 for a
// gray key.
key_event_record user_trap(uint8_t scan, uint8_t flags) {
    key_event_record record = trap(1, 0);
    record.user_scan_code = scan;
    record.user_shift_flags = flags;
    return record;
}

// A trapped press raises the record's pending count and the hook request. It puts nothing in the
// hit queue or the key buffer, and it takes a trapped_releases entry so that its release is
// swallowed too.
TEST_F(keyboard_test, trapped_press_counts_an_event_and_swallows_its_release) {
    events.key_event_table[1] = trap(1, 0x3B00);
    // The third argument of window_message_hook is 1 for a press and 0 for a release.
    window_message_hook(window_message_key, 0x3B00, 1);
    window_message_hook(window_message_key, 0x3B00, 0);
    EXPECT_EQ(events.key_event_table[1].pending, 1);
    EXPECT_EQ(program_flags.hook_request.load(), 1);
    EXPECT_TRUE(hit_codes().empty()) << "neither press nor release is hit";
    EXPECT_TRUE(waiting_pairs().empty());
    // Releasing the key clears its trapped_releases entry, so the next press can take it again.
    EXPECT_EQ(keyboard.trapped_releases.codes[0], 0) << "the entry is free again";

    window_message_hook(window_message_key, 0x3B00, 1);
    // Each new press counts again: 1 becomes 2.
    EXPECT_EQ(events.key_event_table[1].pending, 2);
}

// With state 2, the second press and release leave the count at 1 instead of 2. The presses still
// reach neither the hit queue nor the key buffer.
TEST_F(keyboard_test, stopped_trap_remembers_one_event) {
    events.key_event_table[2] = trap(2, 0x3C00);
    press_and_release(0x3C00);
    press_and_release(0x3C00);
    EXPECT_EQ(events.key_event_table[2].pending, 1);
    EXPECT_TRUE(hit_codes().empty());
}

// The count stops at 255: 254 plus one press gives 255, and a further press leaves it at 255
// instead of wrapping to 0.
TEST_F(keyboard_test, pending_count_does_not_wrap) {
    events.key_event_table[3] = trap(1, 0x3D00);
    events.key_event_table[3].pending = 254;
    press_and_release(0x3D00);
    press_and_release(0x3D00);
    EXPECT_EQ(events.key_event_table[3].pending, 255);
}

// The keys in held are held before code is pressed; trapped says whether record must take the
// press.
struct trap_match_case {
    const char* name;
    key_event_record record;
    std::vector<int32_t> held;
    int32_t code;
    bool trapped;
};

// The first records match a press by their key code, by the hit code a keypad key translates to,
// or by their alternative code. Other codes, state 0 and handler 0 pass through. User traps need
// exactly the Ctrl, Alt and lock flags they name, and a gray flag that separates gray keys from
// keypad keys.
const trap_match_case trap_match_cases[] = {
    {"by_code", trap(1, 0x4800, 100264), {}, 0x4800, true},
    {"keypad_cursor_by_its_hit_code", trap(1, 0x4800, 100264), {}, key_keypad_cursor_0 + 8, true},
    {"keypad_digit_by_alternative", trap(1, 0x4800, 100264), {}, key_keypad_digit_0 + 8, true},
    {"other_key", trap(1, 0x4800, 100264), {}, 0x5000, false},
    {"off", trap(0, 0x4800), {}, 0x4800, false},
    {"no_handler",
     [] {
         // Handler 0 turns the record off even though its state is 1.
         auto r = trap(1, 0x4800);
         r.handler_id = 0;
         return r;
     }(),
     {},
     0x4800,
     false},
    {"user_scan_plain", user_trap(30, 0), {}, 'a', true},
    {"user_scan_needs_no_ctrl", user_trap(30, 0), {key_ctrl_left}, 'a', false},
    {"user_scan_ctrl", user_trap(30, 4), {key_ctrl_right}, 'a', true},
    {"user_scan_ctrl_missing", user_trap(30, 4), {}, 'a', false},
    {"user_scan_shift_either_bit", user_trap(30, 2), {key_shift_right}, 'A', true},
    {"user_scan_alt", user_trap(30, 8), {key_alt_left}, 'a', true},
    {"user_scan_num_lock_on", user_trap(30, 32), {key_num_lock}, 'a', true},
    {"user_scan_num_lock_off", user_trap(30, 32), {}, 'a', false},
    {"user_scan_caps_lock_off", user_trap(30, 64), {}, 'a', false},
    {"user_scan_gray_key", user_trap(72, 128), {}, 0x4800, true},
    {"user_scan_gray_flag_missing", user_trap(72, 0), {}, 0x4800, false},
    {"user_scan_keypad_is_not_gray", user_trap(72, 128), {}, key_keypad_cursor_0 + 8, false},
    {"user_scan_keypad", user_trap(72, 0), {}, key_keypad_cursor_0 + 8, true},
    {"user_scan_ctrl_key_needs_no_ctrl_flag", user_trap(29, 0), {}, key_ctrl_left, true},
    {"user_scan_right_ctrl_is_gray", user_trap(29, 128), {}, key_ctrl_right, true},
    {"user_scan_shift_key_itself", user_trap(42, 0), {}, key_shift_left, true},
    {"user_scan_num_lock_key_itself", user_trap(69, 32), {}, key_num_lock, true},
    {"user_scan_scroll_lock", user_trap(70, 0), {}, key_scroll_lock, true},
    {"user_scan_extended_without_row", user_trap(0x1E, 0), {}, 0x1E00, false},
};

class trap_match : public keyboard_test, public ::testing::WithParamInterface<trap_match_case> {};

// The record goes in slot 5 after the modifiers are held. A trapped press must leave pending at 1
// and the hit queue empty, and a press that passes must leave pending at 0 and show up as a hit.
TEST_P(trap_match, press_is_trapped_or_passes) {
    const trap_match_case& c = GetParam();
    for (int32_t code : c.held)
        hold_key(code);
    events.key_event_table[5] = c.record;
    key_down(c.code);
    EXPECT_EQ(events.key_event_table[5].pending, c.trapped ? 1 : 0);
    EXPECT_EQ(hit_codes().empty(), c.trapped);
    key_up(c.code);
    EXPECT_EQ(hit_codes().empty(), c.trapped) << "a trapped press swallows its release";
}

// case_name gives each instance the name field of its case.
INSTANTIATE_TEST_SUITE_P(keys, trap_match, ::testing::ValuesIn(trap_match_cases), case_name());

// When two records match, the one in slot 4 takes the press and slot 9 never counts it.
TEST_F(keyboard_test, first_matching_record_wins) {
    events.key_event_table[4] = trap(1, 0x3B00);
    events.key_event_table[9] = trap(1, 0x3B00);
    key_down(0x3B00);
    EXPECT_EQ(events.key_event_table[4].pending, 1);
    EXPECT_EQ(events.key_event_table[9].pending, 0);
}

// When every entry of trapped_releases is taken, a further trapped press leaves its
// release to be processed normally.
TEST_F(keyboard_test, full_trapped_releases_let_the_release_through) {
    // Record 1 traps every code of the 0x3B row and record 2 every code of the 0x3C row. Both
    // match by scan code only.
    events.key_event_table[1] = user_trap(59, 0); // any code of the F1 row
    events.key_event_table[2] = user_trap(60, 0);
    // Each distinct code of the 0x3B row takes one more entry, until last_used reaches the final
    // index.
    for (int32_t low = 0; low < trapped_releases_size; ++low)
        key_down(0x3B00 + low);
    EXPECT_EQ(keyboard.trapped_releases.last_used, trapped_releases_size - 1);
    key_down(0x3C00);
    // The press is still trapped and counted even though no entry is left for its release.
    EXPECT_EQ(events.key_event_table[2].pending, 1);
    key_up(0x3C00);
    // A release reaches the hit queue as the negated code: -0x3C00.
    EXPECT_EQ(hit_codes(), (std::vector<int>{-0x3C00}));
    // Releasing 0x3B05 frees one entry. This relies on trapped_releases_size being above 5.
    key_up(0x3B05);
    key_down(0x3C00);
    key_up(0x3C00);
    // The hit queue still holds only the earlier -0x3C00, so the second release of 0x3C00 was
    // swallowed through the freed entry.
    EXPECT_EQ(hit_codes().size(), 1u) << "a freed entry is reused";
}

// The runtime_string points into bytes without copying them, so the vector must outlive every use
// of the string.
runtime_string text_of(std::vector<uint8_t>& bytes) {
    runtime_string text{};
    text.data = bytes.data();
    text.length = static_cast<int32_t>(bytes.size());
    return text;
}

// The record has handler 0 and state 0, so only its key text acts. Pressing F1 types 'a' and 'b'
// into the key buffer with their scan codes 30 and 48. Each typed byte gets a press and a release
// in the hit queue, F1 itself is neither buffered nor left held, and F1's release adds nothing.
TEST_F(keyboard_test, key_text_is_replayed_and_its_key_release_swallowed) {
    std::vector<uint8_t> bytes = {'a', 'b'};
    runtime_string text = text_of(bytes);
    events.key_event_table[1].key_code = 0x3B00;
    events.key_event_table[1].key_text = &text;
    window_message_hook(window_message_key, 0x3B00, 1);
    window_message_hook(window_message_key, 0x3B00, 0);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'a', 30}, {'b', 48}}));
    EXPECT_EQ(hit_codes(), (std::vector<int>{'a', -'a', 'b', -'b'}));
    EXPECT_TRUE(held().empty());
}

// Record 2 would trap 'a' by scan code 30. Bytes typed by a key text skip trap matching, so its
// count stays 0 and 'a' reaches the buffer.
TEST_F(keyboard_test, key_text_bytes_are_not_trapped) {
    std::vector<uint8_t> bytes = {'a'};
    runtime_string text = text_of(bytes);
    events.key_event_table[1].key_code = 0x3B00;
    events.key_event_table[1].key_text = &text;
    events.key_event_table[2] = user_trap(30, 0);
    press_and_release(0x3B00);
    EXPECT_EQ(events.key_event_table[2].pending, 0);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'a', 30}}));
}

// A key text that types its own key is replayed once, not without end.
TEST_F(keyboard_test, key_text_typing_its_own_key_is_replayed_once) {
    std::vector<uint8_t> bytes = {'x', 'x'};
    runtime_string text = text_of(bytes);
    events.key_event_table[6].alternative_key_code = 'x';
    events.key_event_table[6].key_text = &text;
    press_and_release('x');
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'x', 45}, {'x', 45}}));
}

// A zero-length text counts as no text, so F1 goes into the buffer as the pair (0, 59).
TEST_F(keyboard_test, empty_key_text_is_no_text) {
    std::vector<uint8_t> bytes;
    runtime_string text = text_of(bytes);
    events.key_event_table[1].key_code = 0x3B00;
    events.key_event_table[1].key_text = &text;
    press_and_release(0x3B00);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{0, 59}}));
}

} // namespace
