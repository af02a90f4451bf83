// Lookups on the key translation table.
#include "runtime/input/key_translation.h"

#include "runtime/input/key_codes.h"

namespace {

// Left and right Ctrl share port scan 29, and left and right Alt share 56. Scroll Lock has trap
// class 0, so it sets none of the class bits a trap checks.
constexpr lock_modifier_key lock_modifier_keys[] = {
    {key_shift_left, 3, 42}, {key_shift_right, 3, 54}, {key_ctrl_left, 4, 29},
    {key_ctrl_right, 4, 29}, {key_alt_left, 8, 56},    {key_alt_right, 8, 56},
    {key_num_lock, 32, 69},  {key_caps_lock, 64, 58},  {key_scroll_lock, 0, 70},
};

// The gray cursor-block codes (Left, Up, Right, Down, Home, Page Up, End, Page Down, Insert,
// Delete), then keypad slash and Enter and the right-hand Ctrl and Alt.
constexpr int32_t extended_flag_keys[] = {
    0x4B00, 0x4800, 0x4D00, 0x5000,           0x4700,           0x4900,         0x4F00,
    0x5100, 0x5200, 0x5300, key_keypad_slash, key_keypad_enter, key_ctrl_right, key_alt_right,
};

// There are 16 digit-role codes starting at key_keypad_digit_0, one per keypad key.
bool is_keypad_digit_code(int32_t code) {
    return code >= key_keypad_digit_0 && code < key_keypad_digit_0 + keypad_key_count;
}

// There are 11 cursor-role codes starting at key_keypad_cursor_0, for keys 0-9 and period only.
bool is_keypad_cursor_code(int32_t code) {
    return code >= key_keypad_cursor_0 && code < key_keypad_cursor_0 + keypad_cursor_key_count;
}

} // namespace

// Rows come from three ranges. Characters use the code itself, for example 'a' gives 97. Extended
// codes use 256 plus the high byte, so 0x4B00 gives 331; the low byte is ignored, so 0x4B01 also
// gives 331. Keypad codes in either role give 512 + k.
int32_t key_row_index(int32_t code) {
    if (code < 0) return -1;
    if (code < key_row_extended) return code;
    if (code <= 0xFFFF) return key_row_extended + code / 256;
    if (is_keypad_digit_code(code)) return key_row_keypad + (code - key_keypad_digit_0);
    if (is_keypad_cursor_code(code)) return key_row_keypad + (code - key_keypad_cursor_0);
    return -1;
}

// The range ends at key_keypad_period, which takes in keys 0-9 and period.
bool is_keypad_digit_role(int32_t code) {
    return code >= key_keypad_digit_0 && code <= key_keypad_period;
}

// A keypad key stands for what it types without modifiers: the digit role (state 4) or the
// cursor role (state 0) of its row.
key_hit key_hit_code(int32_t code) {
    // For example, keypad key 7 gives row 519: in the digit role that is states[4] = 55 ('7'), and
    // in the cursor role states[0] = 0x4700.
    if (is_keypad_digit_code(code))
        return {key_translation_table[key_row_index(code)].states[4], 1};
    if (is_keypad_cursor_code(code))
        return {key_translation_table[key_row_index(code)].states[0], 1};
    return {code, 0};
}

// The reverse of key_hit_code: characters look for the keypad key that types them,
// extended codes for the keypad key whose cursor role has the same scan code.
int32_t keypad_equivalent(int32_t code) {
    // Characters are matched against states[4] of all 16 keypad rows, and the first hit wins. For
    // example, '7' (55) gives key_keypad_digit_0 + 7, and 13 gives Enter, key 15.
    if (code > 0 && code < key_row_extended) {
        for (int32_t k = 0; k < keypad_key_count; ++k)
            if (key_translation_table[key_row_keypad + k].states[4] == code)
                return key_keypad_digit_0 + k;
        return 0;
    }
    // Extended codes are compared by high byte with the scan of the first 11 rows only. For
    // example, 0x4700 has high byte 71, which matches row 7 and gives key_keypad_cursor_0 + 7.
    if (code >= key_row_extended && code <= 0xFFFF) {
        for (int32_t k = 0; k < keypad_cursor_key_count; ++k)
            if (key_translation_table[key_row_keypad + k].scan == code / 256)
                return key_keypad_cursor_0 + k;
    }
    return 0;
}

// The pointer returned points into the static table, so it stays valid for the whole run.
const lock_modifier_key* find_lock_modifier_key(int32_t code) {
    for (const lock_modifier_key& key : lock_modifier_keys)
        if (key.code == code) return &key;
    return nullptr;
}

// A row that exists but produces nothing unmodified answers 0. For example, 0x4C00 uses row 332,
// whose states[0] is 0.
int32_t key_row_scan(int32_t code) {
    int32_t row = key_row_index(code);
    if (row < 0 || key_translation_table[row].states[0] == 0) return 0;
    return key_translation_table[row].scan;
}

// Modifier and lock entries take precedence over the table row.
int32_t key_trap_scan(int32_t code) {
    if (const lock_modifier_key* key = find_lock_modifier_key(code)) return key->port_scan;
    return key_row_scan(code);
}

// Answers 0 for any code not in the list, including keypad keys in either role.
int32_t key_extended_flag(int32_t code) {
    for (int32_t key : extended_flag_keys)
        if (key == code) return 1;
    return 0;
}
