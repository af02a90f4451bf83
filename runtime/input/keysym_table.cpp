// The keysym table: a window system's keysym, with the keycode and modifiers, to the
// runtime key code (adapt_key).
#include "runtime/input/key_adaptation.h"

#include "runtime/input/key_translation.h"
#include "runtime/input/keysym_characters.h"
#include "runtime/input/keysyms.h"

namespace {

// One row per keysym or run of keysyms; the first row that fits wins.
struct keysym_rule {
    uint32_t first, last; // keysyms; a run's codes follow its first one, `step` apart
    int needs;            // modifiers that must be down for the row to fit
    int32_t code;         // the runtime key code of `first`
    int32_t step;
    int32_t without_num_lock; // keypad keys: the cursor-role code while Num Lock is off
};

// The keypad keys are known by their place, whatever keysym Shift and Num Lock give them,
// and take the digit or cursor role from Num Lock (key_down applies Shift). Keypad Enter
// stays Enter, so Alt with it switches the presentation like the other Enter.
constexpr keysym_rule keysym_rules[] = {
    {keysym_pause, keysym_pause, key_modifier_ctrl, key_break, 0, 0},
    {keysym_pause, keysym_pause, 0, key_pause, 0, 0},
    {keysym_break, keysym_break, 0, key_break, 0, 0},
    {keysym_scroll_lock, keysym_scroll_lock, key_modifier_ctrl, key_break, 0, 0},
    {keysym_backspace, keysym_backspace, 0, 8, 0, 0},
    {keysym_tab, keysym_tab, 0, 9, 0, 0},
    {keysym_iso_left_tab, keysym_iso_left_tab, 0, 9, 0, 0}, // Shift+Tab
    {keysym_return, keysym_return, 0, 13, 0, 0},
    {keysym_kp_enter, keysym_kp_enter, 0, 13, 0, 0},
    {keysym_escape, keysym_escape, 0, 27, 0, 0},
    {keysym_space, keysym_asciitilde, 0, ' ', 1, 0},
    {keysym_f1, keysym_f10, 0, extended_key_code(0x3B), extended_key_code(1), 0},
    {keysym_f11, keysym_f12, 0, extended_key_code(0x85), extended_key_code(1), 0},
    {keysym_left, keysym_left, 0, extended_key_code(0x4B), 0, 0},
    {keysym_up, keysym_up, 0, extended_key_code(0x48), 0, 0},
    {keysym_right, keysym_right, 0, extended_key_code(0x4D), 0, 0},
    {keysym_down, keysym_down, 0, extended_key_code(0x50), 0, 0},
    {keysym_prior, keysym_prior, 0, extended_key_code(0x49), 0, 0},
    {keysym_next, keysym_next, 0, extended_key_code(0x51), 0, 0},
    {keysym_home, keysym_home, 0, extended_key_code(0x47), 0, 0},
    {keysym_end, keysym_end, 0, extended_key_code(0x4F), 0, 0},
    {keysym_insert, keysym_insert, 0, key_insert, 0, 0},
    {keysym_delete, keysym_delete, 0, extended_key_code(0x53), 0, 0},
    {keysym_shift_l, keysym_shift_l, 0, key_shift_left, 0, 0},
    {keysym_shift_r, keysym_shift_r, 0, key_shift_right, 0, 0},
    {keysym_control_l, keysym_control_l, 0, key_ctrl_left, 0, 0},
    {keysym_control_r, keysym_control_r, 0, key_ctrl_right, 0, 0},
    {keysym_meta_l, keysym_meta_l, 0, key_alt_left, 0, 0}, // the Alt keys while Shift is down
    {keysym_meta_r, keysym_meta_r, 0, key_alt_right, 0, 0},
    {keysym_alt_l, keysym_alt_l, 0, key_alt_left, 0, 0},
    {keysym_alt_r, keysym_alt_r, 0, key_alt_right, 0, 0},
    {keysym_kp_0, keysym_kp_9, 0, key_keypad_digit_0, 1, key_keypad_cursor_0},
    {keysym_kp_insert, keysym_kp_insert, 0, key_keypad_digit_0, 0, key_keypad_cursor_0},
    {keysym_kp_end, keysym_kp_end, 0, key_keypad_digit_0 + 1, 0, key_keypad_cursor_0 + 1},
    {keysym_kp_down, keysym_kp_down, 0, key_keypad_digit_0 + 2, 0, key_keypad_cursor_0 + 2},
    {keysym_kp_next, keysym_kp_next, 0, key_keypad_digit_0 + 3, 0, key_keypad_cursor_0 + 3},
    {keysym_kp_left, keysym_kp_left, 0, key_keypad_digit_0 + 4, 0, key_keypad_cursor_0 + 4},
    {keysym_kp_begin, keysym_kp_begin, 0, key_keypad_digit_0 + 5, 0, key_keypad_cursor_0 + 5},
    {keysym_kp_right, keysym_kp_right, 0, key_keypad_digit_0 + 6, 0, key_keypad_cursor_0 + 6},
    {keysym_kp_home, keysym_kp_home, 0, key_keypad_digit_0 + 7, 0, key_keypad_cursor_0 + 7},
    {keysym_kp_up, keysym_kp_up, 0, key_keypad_digit_0 + 8, 0, key_keypad_cursor_0 + 8},
    {keysym_kp_prior, keysym_kp_prior, 0, key_keypad_digit_0 + 9, 0, key_keypad_cursor_0 + 9},
    {keysym_kp_decimal, keysym_kp_decimal, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {keysym_kp_separator, keysym_kp_separator, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {keysym_kp_delete, keysym_kp_delete, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {keysym_kp_divide, keysym_kp_divide, 0, key_keypad_slash, 0, 0},
    {keysym_kp_multiply, keysym_kp_multiply, 0, key_keypad_asterisk, 0, 0},
    {keysym_kp_subtract, keysym_kp_subtract, 0, key_keypad_minus, 0, 0},
    {keysym_kp_add, keysym_kp_add, 0, key_keypad_plus, 0, 0},
};

// Keycodes of the main block are the PC scan code + 8.
constexpr int32_t keycode_scan_offset = 8;

// What the key at this place types in the US layout; 0 when no character.
char us_character(uint8_t keycode, int modifiers) {
    const int32_t scan = keycode - keycode_scan_offset;
    if (scan < 0 || scan >= us_layout_scan_count) return 0;
    const us_layout_key key = us_layout[scan];
    bool shift = (modifiers & key_modifier_shift) != 0;
    // Caps Lock shifts the letters alone.
    if (key.plain >= 'a' && key.plain <= 'z' && (modifiers & key_modifier_caps_lock) != 0)
        shift = !shift;
    return static_cast<char>(shift ? key.shifted : key.plain);
}

// True when the US key typing this character gives a code with the Ctrl or Alt held.
bool us_shortcut_exists(char us, int modifiers) {
    const int32_t row = key_row_index(static_cast<uint8_t>(us));
    const int32_t state = (modifiers & key_modifier_alt) != 0 ? 3 : 2;
    return us != 0 && row >= 0 && key_translation_table[row].states[state] != 0;
}

} // namespace

adapted_key adapt_key(uint8_t keycode, uint32_t keysym, int modifiers) {
    for (const keysym_rule& rule : keysym_rules) {
        if (keysym < rule.first || keysym > rule.last || (modifiers & rule.needs) != rule.needs)
            continue;
        const auto offset = static_cast<int32_t>(keysym - rule.first) * rule.step;
        const bool cursor_role =
            rule.without_num_lock != 0 && (modifiers & key_modifier_num_lock) == 0;
        return {(cursor_role ? rule.without_num_lock : rule.code) + offset, false};
    }
    if (!types_character(keysym)) return {0, false};
    // A character's code is its byte; the code page's bytes 0 and 127 are never typed.
    const uint8_t byte = code_page_byte(keysym);
    const char us = us_character(keycode, modifiers);
    const int32_t typed = byte != 0 ? byte : static_cast<uint8_t>(us);
    if ((modifiers & (key_modifier_ctrl | key_modifier_alt)) == 0) return {typed, false};
    // With Ctrl or Alt a key is a shortcut, known by its place as on a US keyboard; a place
    // without one still types the character.
    if (us_shortcut_exists(us, modifiers)) return {static_cast<uint8_t>(us), false};
    return {typed, true};
}
