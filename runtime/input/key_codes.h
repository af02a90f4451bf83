// The runtime's key codes, the one vocabulary a key speaks from the window system to the key
// buffer: a character is its byte (1 to 255), an extended key its PC scan code times 256
// (256 to 65535), and keys without a BIOS code are named from 100000; the keypad keys'
// cursor roles and the pseudo-keys follow from 200000.
// Threads: constants; any thread.
#pragma once

#include <cstdint>

// An extended key's code: its scan code in the high byte (F1, scan code 0x3B, is 0x3B00).
constexpr int32_t extended_key_code(int32_t scan) { return scan << 8; }

// Insert: its press toggles Insert mode.
constexpr int32_t key_insert = extended_key_code(0x52);

// Named runtime key codes.
enum : int32_t {
    key_pause = 100019,
    key_keypad_digit_0 = 100256, // to 100265
    key_keypad_period = 100266,
    key_keypad_slash = 100267,
    key_keypad_asterisk = 100268,
    key_keypad_minus = 100269,
    key_keypad_plus = 100270,
    key_keypad_enter = 100271,
    key_ctrl_break_alias = 100296,
    key_num_lock = 100300,
    key_caps_lock = 100301,
    key_scroll_lock = 100302,
    key_shift_right = 100303,
    key_shift_left = 100304,
    key_ctrl_right = 100305,
    key_ctrl_left = 100306,
    key_alt_right = 100307,
    key_alt_left = 100308,
    key_sys_req = 100317,
    key_break = 100318,
    key_keypad_cursor_0 = 200000, // to 200010
    key_scroll_lock_on = 200011,
    key_insert_mode_on = 200012,
    key_code_zero = 200013,
};
