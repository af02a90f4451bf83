// The window library's key reports and the window message hook, turned into key codes.
#include "runtime/core/hook.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/mouse_motion.h"
#include "runtime/platform/platform.h"

namespace {

enum : int { modifier_shift = 1, modifier_ctrl = 2 };

struct special_key_code {
    int32_t id; // the window library's special-key identifier
    int32_t code;
};
constexpr special_key_code special_keys[] = {
    {1, 0x3B00},
    {2, 0x3C00},
    {3, 0x3D00},
    {4, 0x3E00},
    {5, 0x3F00},
    {6, 0x4000},
    {7, 0x4100},
    {8, 0x4200},
    {9, 0x4300},
    {10, 0x4400},
    {11, 0x8500},
    {12, 0x8600},
    {100, 0x4B00},
    {101, 0x4800},
    {102, 0x4D00},
    {103, 0x5000},
    {104, 0x4900},
    {105, 0x5100},
    {106, 0x4700},
    {107, 0x4F00},
    {108, 0x5200},
    {111, 0x5300}, // Delete: the window library reports the keypad's as a special key
    {112, key_shift_left},
    {113, key_shift_right},
    {114, key_ctrl_left},
    {115, key_ctrl_right},
    {116, key_alt_left},
    {117, key_alt_right},
};

void deliver(int32_t code, bool pressed) {
    if (pressed)
        key_down(code);
    else
        key_up(code);
}

int32_t special_code(int32_t id) {
    for (const special_key_code& key : special_keys)
        if (key.id == id) return key.code;
    return 0;
}

// The byte 127 is the Delete key; the byte 0 is held as the key of code 0.
int32_t character_code(uint8_t c) {
    if (c == 127) return 0x5300;
    return c == 0 ? int32_t{key_code_zero} : c;
}

// Keys the window library does not report: Pause, Break, and the keypad keys by their
// place on the keypad (digit or cursor role, as Num Lock chose).
bool hook_key(int32_t code) {
    return code == key_pause || code == key_break ||
           (code >= key_keypad_digit_0 && code <= key_keypad_enter) ||
           (code >= key_keypad_cursor_0 && code <= key_keypad_cursor_0 + 10);
}

} // namespace

void character_key(uint8_t c, bool pressed) {
    int modifiers = platform::window_modifiers();
    // With Ctrl the window library delivers control characters; the key stays the letter.
    if ((modifiers & modifier_ctrl) != 0) {
        if (c == 10)
            c = 13;
        else if (c >= 1 && c <= 26)
            c = static_cast<uint8_t>(c + ((modifiers & modifier_shift) != 0 ? 64 : 96));
    }
    deliver(character_code(c), pressed);
}

void plain_character_key(uint8_t c, bool pressed) { deliver(character_code(c), pressed); }

void special_key(int32_t id, bool pressed) {
    if (const int32_t code = special_code(id); code != 0) deliver(code, pressed);
}

int32_t window_key_code(window_key key) {
    switch (key.from) {
    case window_key::character:
        return character_code(static_cast<uint8_t>(key.value));
    case window_key::special:
        return special_code(key.value);
    case window_key::message:
        return hook_key(key.value) ? key.value : 0;
    default:
        return 0;
    }
}

int32_t window_message_hook(int32_t type, int32_t a, int32_t b) {
    switch (type) {
    case window_message_close: // a request: the window stays
        hook.close_request.fetch_or(close_by_window, std::memory_order_acq_rel);
        return 0;
    case window_message_key:
        if (!hook_key(a)) return -1;
        deliver(a, b > 0);
        return 0;
    case window_message_mouse_motion:
        mouse_motion_record(a, b);
        return 0;
    default:
        return -1;
    }
}
