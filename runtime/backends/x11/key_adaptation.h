// What the X server reports for a key, turned into the key report keyboard translation
// starts from: one table from keysym and modifiers to a character, a special key or a
// window-message key. A character the fonts' code page 437 holds is typed as its byte; any
// other character, and a dead key, as the key at the same place (keycode) of the US layout,
// so every layout types something. Per keycode it remembers what the press reported, so that the
// release frees that key whatever keysym the release carries (the stock keymap reports the
// Alt release as Meta_L while Shift is down), and auto-repeated presses stay the same key.
// Needs no X server: the caller looks the keysyms up.
// Threads: the window thread only.
#pragma once

#include "runtime/input/keyboard.h"

#include <cstdint>

// Modifier state of a key event, as far as the adaptation reads it.
enum : int {
    key_modifier_shift = 1,
    key_modifier_ctrl = 2,
    key_modifier_alt = 4,
    key_modifier_num_lock = 8,
    key_modifier_caps_lock = 16,
};

// The report for the key with this keycode (an evdev keycode: the PC scan code + 8 for the
// main block), typing this keysym under these modifiers; from == none for keys the runtime
// does not know (Caps Lock, Num Lock and Scroll Lock come through the lock-key sync).
window_key adapt_key(uint8_t keycode, uint32_t keysym, int modifiers);

// Where window-message keys (Pause, Break, keypad keys) go: the window message hook, or a
// test probe watching them. Arguments as window_message_hook's.
using key_message_target = void (*)(int32_t type, int32_t a, int32_t b);

// A press (auto-repeats included) or release of the key with this keycode.
void adapted_key_event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed,
                       key_message_target message);

// The keys physically down when the window got the keyboard back, with the keysym each has
// without modifiers. Releases every key whose release went elsewhere; keys already down
// when they came are taken as pressed, without a press, so their release reports them.
struct key_down_now {
    uint8_t keycode;
    uint32_t keysym;
};
void adapted_keys_down(const key_down_now* keys, int32_t count, key_message_target message);
