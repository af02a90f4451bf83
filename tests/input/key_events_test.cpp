/*
 * Drives key presses through the keyboard fixture and checks three places a press reaches: the
 * BIOS key buffer pairs, the key-hit queue and the port byte queue. The parameterised cases hold
 * modifier keys down with key_down, then press and release one runtime code, and compare the
 * stored character and scan pair. The other tests fill each queue past its size to show which
 * entry is lost: the newest press for the key buffer, and the oldest entry for the hit and port
 * queues.
 */
#include "tests/input/keyboard_fixture.h"

#include <climits>

namespace {

struct stored_pair_case {
    const char* name;
    std::vector<int32_t> held; // modifier keys pressed first
    int32_t code;
    std::vector<key_pair> stored;
};

const stored_pair_case stored_pair_cases[] = {
    {"a", {}, 'a', {{97, 30}}},
    {"shift_a", {key_shift_left}, 'A', {{65, 30}}},
    {"ctrl_a", {key_ctrl_left}, 'a', {{1, 30}}},
    {"ctrl_shift_a", {key_ctrl_right, key_shift_right}, 'A', {{1, 30}}},
    {"alt_a", {key_alt_left}, 'a', {{0, 30}}},
    {"f1", {}, 0x3B00, {{0, 59}}},
    {"shift_f1", {key_shift_left}, 0x3B00, {{0, 84}}},
    {"ctrl_f10", {key_ctrl_left}, 0x4400, {{0, 103}}},
    {"alt_f12", {key_alt_right}, 0x8600, {{0, 0x8C}}},
    {"ctrl_home", {key_ctrl_left}, 0x4700, {{0, 119}}},
    {"tab", {}, 9, {{9, 15}}},
    {"shift_tab", {key_shift_left}, 9, {{0, 15}}},
    {"ctrl_enter", {key_ctrl_left}, 13, {{10, 28}}},
    {"escape", {}, 27, {{27, 1}}},
    {"alt_1", {key_alt_left}, '1', {{0, 0x78}}},
    {"ctrl_2", {key_ctrl_left}, '2', {{0, 3}}},
    {"ctrl_semicolon_gives_nothing", {key_ctrl_left}, ';', {}},
    {"delete", {}, 0x5300, {{0, 83}}},
    {"byte_128", {}, 128, {{128, 0}}},
    {"byte_255_with_alt", {key_alt_left}, 255, {{255, 0}}},
    {"code_zero", {}, 0, {{0, 0}}},
    {"extended_code_without_row", {}, 0x1E00, {{0, 0x1E}}},
    {"gray_five", {}, 0x4C00, {{0, 0x4C}}},
    {"keypad_7_digit", {}, key_keypad_digit_0 + 7, {{55, 71}}},
    {"keypad_7_digit_shift", {key_shift_left}, key_keypad_digit_0 + 7, {{0, 71}}},
    {"keypad_home_cursor", {}, key_keypad_cursor_0 + 7, {{0, 71}}},
    {"keypad_home_cursor_shift", {key_shift_left}, key_keypad_cursor_0 + 7, {{55, 71}}},
    {"keypad_digit_with_alt_gives_nothing", {key_alt_left}, key_keypad_digit_0 + 3, {}},
    {"keypad_enter", {}, key_keypad_enter, {{13, 28}}},
    {"keypad_slash_alt", {key_alt_left}, key_keypad_slash, {{0, 0xA4}}},
    {"sys_req_stores_nothing", {}, key_sys_req, {}},
    {"negative_code_stores_nothing", {}, -5, {}},
    {"most_negative_code", {}, INT_MIN, {}},
    {"huge_code", {}, INT_MAX, {}},
    {"left_shift_alone", {}, key_shift_left, {}},
    {"right_ctrl_alone", {}, key_ctrl_right, {}},
    {"left_alt_alone", {}, key_alt_left, {}},
    {"caps_lock_alone", {}, key_caps_lock, {}},
    {"num_lock_alone", {}, key_num_lock, {}},
    {"scroll_lock_alone", {}, key_scroll_lock, {}},
};

class stored_pair : public keyboard_test, public ::testing::WithParamInterface<stored_pair_case> {};

TEST_P(stored_pair, key_buffer_receives_the_pair) {
    const stored_pair_case& c = GetParam();
    for (int32_t code : c.held)
        key_down(code);
    ASSERT_TRUE(waiting_pairs().empty()) << "modifiers store nothing";
    // The flag is cleared after the modifiers, so the final check sees only the tested press.
    // Every case expects it set, even one that stores nothing.
    keyboard.key_pressed.store(0);
    press_and_release(c.code);
    EXPECT_EQ(waiting_pairs(), c.stored);
    EXPECT_EQ(keyboard.key_pressed.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(keys, stored_pair, ::testing::ValuesIn(stored_pair_cases), case_name());

// With 15 pairs waiting, the next press is lost from the key buffer but not from the
// key-hit queue.
TEST_F(keyboard_test, sixteenth_key_is_lost_but_still_hit) {
    const char keys[] = "qwertyuiopasdfg";
    // The loop also meets the array's terminating zero, which is skipped, so exactly 15 keys are
    // typed.
    for (char key : keys) {
        if (key != 0) press_and_release(key);
    }
    press_and_release('z');
    std::vector<key_pair> pairs = waiting_pairs();
    ASSERT_EQ(pairs.size(), 15u);
    EXPECT_EQ(pairs.front(), key_pair('q', 16));
    EXPECT_EQ(pairs.back(), key_pair('g', 34));
    std::vector<int> hits = hit_codes();
    // Every press and release adds two hits, so 16 keys give 32, and the lost 'z' still sits at 30
    // and 31.
    ASSERT_EQ(hits.size(), 32u);
    EXPECT_EQ(hits[30], 'z');
    EXPECT_EQ(hits[31], -'z');
}

// Keypad keys enter the hit queue as what they type, flagged as keypad keys; releases are
// negative.
TEST_F(keyboard_test, hit_queue_records_keypad_keys_by_what_they_type) {
    press_and_release(key_keypad_digit_0 + 4);
    press_and_release(key_keypad_cursor_0 + 8);
    press_and_release('x');
    // Keypad digit 4 is recorded as '4' (52) and keypad cursor 8 as 0x4800. The release keeps the
    // keypad flag, as entry 3 shows.
    ASSERT_EQ(hit_codes(), (std::vector<int>{52, -52, 0x4800, -0x4800, 'x', -'x'}));
    EXPECT_EQ(keyboard.key_hit_queue.entries[0].keypad, 1);
    EXPECT_EQ(keyboard.key_hit_queue.entries[3].keypad, 1);
    EXPECT_EQ(keyboard.key_hit_queue.entries[4].keypad, 0);
}

TEST_F(keyboard_test, full_hit_queue_loses_its_oldest_event) {
    for (uint32_t i = 0; i < key_hit_queue_size; ++i)
        key_down(0x100000 + static_cast<int32_t>(i)); // named codes: nothing else is touched
    // One slot stays empty. After key_hit_queue_size pushes, the write index wraps to 0 and the
    // read index moves to 1, so the first code is gone and size minus one remain.
    EXPECT_EQ(keyboard.key_hit_queue.write, 0u);
    EXPECT_EQ(keyboard.key_hit_queue.read, 1u);
    std::vector<int> hits = hit_codes();
    ASSERT_EQ(hits.size(), key_hit_queue_size - 1);
    EXPECT_EQ(hits.front(), 0x100001);
    EXPECT_EQ(hits.back(), 0x100000 + static_cast<int>(key_hit_queue_size) - 1);
}

TEST_F(keyboard_test, port_queue_starts_with_129_and_collapses_repeats) {
    // Slot 0 holds 129 while the count is zero, so that byte is not counted as waiting.
    EXPECT_EQ(keyboard.key_port_queue.bytes[0], 129);
    EXPECT_EQ(keyboard.key_port_queue.count, 0);
    key_down('a');
    key_down('a'); // auto-repeat
    key_up('a');
    key_down(key_shift_left);
    key_up(key_shift_left);
    press_and_release(0x3B00);
    press_and_release(200); // no scan code: the port hears nothing
    // The repeated press of 'a' adds no second 30. Each release is its scan plus 128, and code 200
    // adds nothing.
    EXPECT_EQ(port_bytes(), (std::vector<int>{30, 30 + 128, 42, 42 + 128, 59, 59 + 128}));
}

TEST_F(keyboard_test, full_port_queue_drops_its_oldest_byte) {
    for (int i = 0; i < 300; ++i)
        key_down(i % 2 == 0 ? 'a' : 'b');
    // Alternating keys are never repeats, so all 300 presses count. The 256 kept are presses 44 to
    // 299, running from an 'a' (30) to a 'b' (48), the values checked at both ends.
    ASSERT_EQ(keyboard.key_port_queue.count, 256);
    EXPECT_EQ(keyboard.key_port_queue.bytes[0], 30);
    EXPECT_EQ(keyboard.key_port_queue.bytes[255], 48);
}

} // namespace
