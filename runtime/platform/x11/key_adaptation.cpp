// Keysyms to key reports, and the keys each keycode pressed.
#include "runtime/platform/x11/key_adaptation.h"

#include "runtime/testing/test_hooks.h"

#include <X11/keysym.h>

#include <array>

namespace {

// One row per keysym or run of keysyms; the first row that fits wins.
struct keysym_rule {
    uint32_t first, last; // keysyms; a run's reports follow its first one in order
    int needs;            // modifiers that must be down for the row to fit
    window_key::source from;
    int32_t value;            // the report for `first`
    int32_t without_num_lock; // keypad keys: the cursor-role code while Num Lock is off
};

constexpr auto character = window_key::character;
constexpr auto special = window_key::special;
constexpr auto message = window_key::message;

// The keypad keys are known by their place, whatever keysym Shift and Num Lock give them,
// and take the digit or cursor role from Num Lock (key_down applies Shift). Keypad Enter
// stays Enter, so Alt with it switches the presentation like the other Enter.
constexpr keysym_rule keysym_rules[] = {
    {XK_Pause, XK_Pause, key_modifier_ctrl, message, key_break, 0},
    {XK_Pause, XK_Pause, 0, message, key_pause, 0},
    {XK_Break, XK_Break, 0, message, key_break, 0},
    {XK_Scroll_Lock, XK_Scroll_Lock, key_modifier_ctrl, message, key_break, 0},
    {XK_BackSpace, XK_BackSpace, 0, character, 8, 0},
    {XK_Tab, XK_Tab, 0, character, 9, 0},
    {XK_ISO_Left_Tab, XK_ISO_Left_Tab, 0, character, 9, 0}, // Shift+Tab
    {XK_Return, XK_Return, 0, character, 13, 0},
    {XK_KP_Enter, XK_KP_Enter, 0, character, 13, 0},
    {XK_Escape, XK_Escape, 0, character, 27, 0},
    {XK_space, XK_asciitilde, 0, character, ' ', 0},
    {XK_nobreakspace, XK_ydiaeresis, 0, character, 0xA0, 0},
    {XK_F1, XK_F12, 0, special, 1, 0},
    {XK_Left, XK_Down, 0, special, 100, 0},
    {XK_Prior, XK_Next, 0, special, 104, 0},
    {XK_Home, XK_Home, 0, special, 106, 0},
    {XK_End, XK_End, 0, special, 107, 0},
    {XK_Insert, XK_Insert, 0, special, 108, 0},
    {XK_Delete, XK_Delete, 0, special, 111, 0},
    {XK_Shift_L, XK_Shift_R, 0, special, 112, 0},
    {XK_Control_L, XK_Control_R, 0, special, 114, 0},
    {XK_Meta_L, XK_Meta_R, 0, special, 116, 0}, // the Alt keys while Shift is down
    {XK_Alt_L, XK_Alt_R, 0, special, 116, 0},
    {XK_KP_0, XK_KP_9, 0, message, key_keypad_digit_0, key_keypad_cursor_0},
    {XK_KP_Insert, XK_KP_Insert, 0, message, key_keypad_digit_0, key_keypad_cursor_0},
    {XK_KP_End, XK_KP_End, 0, message, key_keypad_digit_0 + 1, key_keypad_cursor_0 + 1},
    {XK_KP_Down, XK_KP_Down, 0, message, key_keypad_digit_0 + 2, key_keypad_cursor_0 + 2},
    {XK_KP_Next, XK_KP_Next, 0, message, key_keypad_digit_0 + 3, key_keypad_cursor_0 + 3},
    {XK_KP_Left, XK_KP_Left, 0, message, key_keypad_digit_0 + 4, key_keypad_cursor_0 + 4},
    {XK_KP_Begin, XK_KP_Begin, 0, message, key_keypad_digit_0 + 5, key_keypad_cursor_0 + 5},
    {XK_KP_Right, XK_KP_Right, 0, message, key_keypad_digit_0 + 6, key_keypad_cursor_0 + 6},
    {XK_KP_Home, XK_KP_Home, 0, message, key_keypad_digit_0 + 7, key_keypad_cursor_0 + 7},
    {XK_KP_Up, XK_KP_Up, 0, message, key_keypad_digit_0 + 8, key_keypad_cursor_0 + 8},
    {XK_KP_Prior, XK_KP_Prior, 0, message, key_keypad_digit_0 + 9, key_keypad_cursor_0 + 9},
    {XK_KP_Decimal, XK_KP_Decimal, 0, message, key_keypad_period, key_keypad_cursor_0 + 10},
    {XK_KP_Separator, XK_KP_Separator, 0, message, key_keypad_period, key_keypad_cursor_0 + 10},
    {XK_KP_Delete, XK_KP_Delete, 0, message, key_keypad_period, key_keypad_cursor_0 + 10},
    {XK_KP_Divide, XK_KP_Divide, 0, message, key_keypad_slash, 0},
    {XK_KP_Multiply, XK_KP_Multiply, 0, message, key_keypad_asterisk, 0},
    {XK_KP_Subtract, XK_KP_Subtract, 0, message, key_keypad_minus, 0},
    {XK_KP_Add, XK_KP_Add, 0, message, key_keypad_plus, 0},
};

// What each keycode's press reported; none while the key is up.
std::array<window_key, 256> pressed_keys;

void deliver(window_key key, bool pressed, key_message_target message_target) {
    switch (key.from) {
    case window_key::character:
        plain_character_key(static_cast<uint8_t>(key.value), pressed);
        break;
    case window_key::special:
        special_key(key.value, pressed);
        break;
    case window_key::message:
        message_target(window_message_key, key.value, pressed ? 1 : 0);
        break;
    default:
        break;
    }
}

} // namespace

window_key adapt_key(uint32_t keysym, int modifiers) {
    for (const keysym_rule& rule : keysym_rules) {
        if (keysym < rule.first || keysym > rule.last || (modifiers & rule.needs) != rule.needs)
            continue;
        const auto offset = static_cast<int32_t>(keysym - rule.first);
        const bool cursor_role =
            rule.without_num_lock != 0 && (modifiers & key_modifier_num_lock) == 0;
        return {rule.from, (cursor_role ? rule.without_num_lock : rule.value) + offset};
    }
    return {};
}

void adapted_key_event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed,
                       key_message_target message_target) {
    window_key& remembered = pressed_keys[keycode];
    if (pressed) {
        // An auto-repeat is the key its first press was, whatever the modifiers are now.
        if (remembered.from == window_key::none) remembered = adapt_key(keysym, modifiers);
        deliver(remembered, true, message_target);
        return;
    }
    // A release without a press here (pressed before the window had the keyboard) is
    // reported as what it would type now.
    const window_key key =
        remembered.from != window_key::none ? remembered : adapt_key(keysym, modifiers);
    remembered = {};
    deliver(key, false, message_target);
}

void adapted_keys_down(const key_down_now* keys, int32_t count, key_message_target message_target) {
    std::array<bool, 256> down{};
    for (int32_t i = 0; i < count; ++i) {
        down[keys[i].keycode] = true;
        window_key& remembered = pressed_keys[keys[i].keycode];
        if (remembered.from == window_key::none) remembered = adapt_key(keys[i].keysym, 0);
    }
    std::array<int32_t, 256> down_codes{};
    int32_t down_count = 0;
    for (size_t keycode = 0; keycode < pressed_keys.size(); ++keycode) {
        window_key& remembered = pressed_keys[keycode];
        if (remembered.from == window_key::none) continue;
        if (!down[keycode]) {
            const window_key key = remembered;
            remembered = {};
            deliver(key, false, message_target);
        } else if (const int32_t code = window_key_code(remembered); code != 0) {
            down_codes[static_cast<size_t>(down_count++)] = code;
        }
    }
    // Keys held without a keycode here: seeded at start-up, or pressed by a report whose
    // release never came.
    release_keys_not_down(down_codes.data(), down_count);
}

void adapted_keys_reset() { pressed_keys.fill({}); }
