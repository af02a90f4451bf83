// Held keys, their keypad equivalents and the BIOS keyboard status bytes.
#include "tests/input/keyboard_fixture.h"

namespace {

// Each case names the keys to hold and the bytes expected at 0x417, 0x418 and 0x496 after
// update_keyboard_flags.
struct flag_case {
    const char* name;
    std::vector<int32_t> held;
    uint8_t flags_417;
    uint8_t flags_418;
    uint8_t flags_496;
};

// Every case keeps 0x10 set at 0x496. Left Ctrl and left Alt set bits 0x01 and 0x02 of 0x418,
// while the right ones set the same bits of 0x496 instead. When everything is held, 0x418 is 0x01
// | 0x02 | 0x04 | 0x08 | 0x10 | 0x80, which is 0x9F.
const flag_case flag_cases[] = {
    {"nothing", {}, 0x00, 0x00, 0x10},
    {"right_shift", {key_shift_right}, 0x01, 0x00, 0x10},
    {"left_shift", {key_shift_left}, 0x02, 0x00, 0x10},
    {"left_ctrl", {key_ctrl_left}, 0x04, 0x01, 0x10},
    {"right_ctrl", {key_ctrl_right}, 0x04, 0x00, 0x11},
    {"left_alt", {key_alt_left}, 0x08, 0x02, 0x10},
    {"right_alt", {key_alt_right}, 0x08, 0x00, 0x12},
    {"scroll_lock_on", {key_scroll_lock_on}, 0x10, 0x00, 0x10},
    {"num_lock", {key_num_lock}, 0x20, 0x00, 0x10},
    {"caps_lock", {key_caps_lock}, 0x40, 0x00, 0x10},
    {"insert_mode", {key_insert_mode_on}, 0x80, 0x00, 0x10},
    {"sys_req", {key_sys_req}, 0x00, 0x04, 0x10},
    {"pause", {key_pause}, 0x00, 0x08, 0x10},
    {"scroll_lock_key", {key_scroll_lock}, 0x00, 0x10, 0x10},
    {"insert_key", {0x5200}, 0x00, 0x80, 0x10},
    {"keypad_insert_key", {key_keypad_cursor_0}, 0x00, 0x80, 0x10},
    {"everything",
     {key_shift_right, key_shift_left, key_ctrl_left, key_ctrl_right, key_alt_left, key_alt_right,
      key_scroll_lock_on, key_num_lock, key_caps_lock, key_insert_mode_on, key_sys_req, key_pause,
      key_scroll_lock, 0x5200},
     0xFF,
     0x9F,
     0x13},
};

class keyboard_flags : public keyboard_test, public ::testing::WithParamInterface<flag_case> {};

TEST_P(keyboard_flags, status_bytes_follow_held_keys) {
    const flag_case& c = GetParam();
    for (int32_t code : c.held)
        hold_key(code);
    update_keyboard_flags();
    EXPECT_EQ(memory(0x417), c.flags_417);
    EXPECT_EQ(memory(0x418), c.flags_418);
    EXPECT_EQ(memory(0x496), c.flags_496);
}

INSTANTIATE_TEST_SUITE_P(keys, keyboard_flags, ::testing::ValuesIn(flag_cases), case_name());

// key_down and key_up refresh the status bytes themselves, without a call to
// update_keyboard_flags. Ctrl gives 0x04, Caps Lock adds 0x40 for 0x44, and releasing Ctrl leaves
// 0x40.
TEST_F(keyboard_test, modifier_presses_and_releases_refresh_the_status_bytes) {
    key_down(key_ctrl_left);
    EXPECT_EQ(memory(0x417), 0x04);
    EXPECT_EQ(memory(0x418), 0x01);
    key_down(key_caps_lock);
    EXPECT_EQ(memory(0x417), 0x44);
    key_up(key_ctrl_left);
    EXPECT_EQ(memory(0x417), 0x40);
    EXPECT_EQ(memory(0x418), 0x00);
}

struct equivalent_case {
    int32_t held;
    int32_t asked;
    int32_t answer;
};

// A held keypad key also counts as held for the main-keyboard code it stands for.
// key_keypad_digit_0 + 9 answers for 57 but not 56, and key_keypad_cursor_0 for 0x5200.
const equivalent_case equivalent_cases[] = {
    {key_keypad_enter, 13, 1},
    {key_keypad_asterisk, 42, 1},
    {key_keypad_plus, 43, 1},
    {key_keypad_minus, 45, 1},
    {key_keypad_period, 46, 1},
    {key_keypad_slash, 47, 1},
    {key_keypad_digit_0, 48, 1},
    {key_keypad_digit_0 + 9, 57, 1},
    {key_keypad_digit_0 + 9, 56, 0},
    {key_keypad_cursor_0, 0x5200, 1},
    {key_keypad_cursor_0 + 5, 0x4C00, 1},
    {key_keypad_cursor_0 + 10, 0x5300, 1},
    {key_keypad_cursor_0 + 7, 0x4800, 0},
    {'a', 'a', 1},
    {key_keypad_enter, 10, 0},
    {13, key_keypad_enter, 0}, // the equivalence runs one way only
};

TEST_F(keyboard_test, key_is_held_through_keypad_equivalents) {
    for (const equivalent_case& c : equivalent_cases) {
        // keyboard_startup clears the held keys, so each case starts with only its own key held.
        keyboard_startup();
        hold_key(c.held);
        EXPECT_EQ(key_is_held(c.asked), c.answer) << c.held << " held, asked " << c.asked;
    }
}

// hold_key adds a code only if it is not held yet and keeps first-press order. release_held_key
// removes a code without reordering the rest and ignores codes that are not held.
TEST_F(keyboard_test, held_keys_keep_order_without_duplicates) {
    for (int32_t code : {5, 9, 5, -3, 9, 7})
        hold_key(code);
    EXPECT_EQ(held(), (std::vector<int>{5, 9, -3, 7}));
    release_held_key(9);
    release_held_key(1234); // not held
    EXPECT_EQ(held(), (std::vector<int>{5, -3, 7}));
    release_held_key(7);
    release_held_key(5);
    release_held_key(-3);
    EXPECT_TRUE(held().empty());
}

TEST_F(keyboard_test, held_keys_stay_bounded) {
    // Twice the capacity in distinct codes are pressed. The count stops at held_keys_capacity
    // instead of overflowing.
    for (int32_t code = 1; code <= 2 * held_keys_capacity; ++code)
        key_down(0x200000 + code);
    EXPECT_EQ(keyboard.held_keys.count, held_keys_capacity);
    key_up(0x200001);
    key_down(key_shift_left);
    EXPECT_EQ(key_is_held(key_shift_left), 1) << "a released entry makes room";
}

// Insert and Scroll Lock toggle their modes on the first press only, not on auto-repeat.
struct toggle_case {
    const char* name;
    int32_t key;
    int32_t mode;
    std::vector<int32_t> held;
    int32_t after_first_press;
};

// Shift or Alt stops Insert from switching insert mode on, but Shift does not stop Scroll Lock.
const toggle_case toggle_cases[] = {
    {"insert", 0x5200, key_insert_mode_on, {}, 1},
    {"insert_with_shift", 0x5200, key_insert_mode_on, {key_shift_left}, 0},
    {"insert_with_alt", 0x5200, key_insert_mode_on, {key_alt_right}, 0},
    {"scroll_lock", key_scroll_lock, key_scroll_lock_on, {}, 1},
    {"scroll_lock_with_shift", key_scroll_lock, key_scroll_lock_on, {key_shift_left}, 1},
};

class lock_toggle : public keyboard_test, public ::testing::WithParamInterface<toggle_case> {};

// A second press without a release counts as auto-repeat and leaves the mode as it is. After a
// release, the next press switches the mode back off and clears its bit at 0x417, 0x80 for insert
// and 0x10 for Scroll Lock. In the cases where the mode never came on, it stays off.
TEST_P(lock_toggle, toggles_once_per_press) {
    const toggle_case& c = GetParam();
    for (int32_t code : c.held)
        key_down(code);
    key_down(c.key);
    EXPECT_EQ(key_is_held(c.mode), c.after_first_press);
    key_down(c.key); // auto-repeat
    EXPECT_EQ(key_is_held(c.mode), c.after_first_press);
    key_up(c.key);
    key_down(c.key);
    EXPECT_EQ(key_is_held(c.mode), 0);
    EXPECT_EQ((memory(0x417) & (c.mode == key_insert_mode_on ? 0x80 : 0x10)) != 0, false);
}

INSTANTIATE_TEST_SUITE_P(keys, lock_toggle, ::testing::ValuesIn(toggle_cases), case_name());

} // namespace
