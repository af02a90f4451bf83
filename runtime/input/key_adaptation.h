// A window system's key events turned into the runtime key codes keyboard translation starts
// from (key_codes.h), for any backend whose keys come as keycode and keysym (X11, and
// xkbcommon under Wayland). One table goes from keysym and modifiers to a character's code,
// an extended key's or a named key's (keysym_table.cpp). A character code page 437 holds is
// typed as its byte; any other character, and a dead key, as the key at the same place
// (keycode) of the US layout, so every layout types something. With Ctrl or Alt a character
// the US layout lacks is the US key at its place, as a shortcut; where that key has no code
// for them, the character is stored as it is typed without them. Per keycode it remembers
// what the press reported, so that the release frees that key whatever keysym the release
// carries (the stock X keymap reports the Alt release as Meta_L while Shift is down), and
// auto-repeated presses stay the same key.
// Needs no window system: the backend looks the keysyms up and reads its modifier masks.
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

// The runtime key code of the key with this keycode (an evdev keycode: the PC scan code + 8
// for the main block), typing this keysym under these modifiers; code 0 for keys the runtime
// does not know (Caps Lock, Num Lock and Scroll Lock come through the lock-key sync).
// as_typed: its press is stored without Ctrl and Alt (window_message_typed_key).
struct adapted_key {
    int32_t code;
    bool as_typed;
};
adapted_key adapt_key(uint8_t keycode, uint32_t keysym, int modifiers);

// Where the adapted keys go: the window message hook, which takes every key as
// (window_message_key, code, 1 pressed or 0 released), a press stored as typed as
// (window_message_typed_key, code, 1), or a test probe watching them.
using key_target = int32_t (*)(int32_t type, int32_t a, int32_t b);

// A press (auto-repeats included) or release of the key with this keycode.
void adapted_key_event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed,
                       key_target target);

// The keys physically down when the window got the keyboard back, with the keysym each has
// without modifiers. Releases every key whose release went elsewhere; keys already down
// when they came are taken as pressed, without a press, so their release reports them.
struct key_down_now {
    uint8_t keycode;
    uint32_t keysym;
};
void adapted_keys_down(const key_down_now* keys, int32_t count, key_target target);
