// The keys each keycode pressed: releases and auto-repeats by keycode, and the keys found
// down when the keyboard comes back.
#include "runtime/input/key_adaptation.h"

#include "runtime/testing/test_hooks.h"

#include <array>

namespace {

// What each keycode's press reported; code 0 while the key is up.
std::array<adapted_key, 256> pressed_keys;

void deliver(adapted_key key, bool pressed, key_target target) {
    if (key.code == 0) return;
    const int32_t type = pressed && key.as_typed ? window_message_typed_key : window_message_key;
    target(type, key.code, pressed ? 1 : 0);
}

} // namespace

void adapted_key_event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed,
                       key_target target) {
    adapted_key& remembered = pressed_keys[keycode];
    if (pressed) {
        // An auto-repeat is the key its first press was, whatever the modifiers are now.
        if (remembered.code == 0) remembered = adapt_key(keycode, keysym, modifiers);
        deliver(remembered, true, target);
        return;
    }
    // A release without a press here (pressed before the window had the keyboard) is
    // reported as what it would type now.
    const adapted_key key =
        remembered.code != 0 ? remembered : adapt_key(keycode, keysym, modifiers);
    remembered = {};
    deliver(key, false, target);
}

void adapted_keys_down(const key_down_now* keys, int32_t count, key_target target) {
    std::array<bool, 256> down{};
    for (int32_t i = 0; i < count; ++i) {
        down[keys[i].keycode] = true;
        adapted_key& remembered = pressed_keys[keys[i].keycode];
        if (remembered.code == 0) remembered = adapt_key(keys[i].keycode, keys[i].keysym, 0);
    }
    std::array<int32_t, 256> down_codes{};
    int32_t down_count = 0;
    for (size_t keycode = 0; keycode < pressed_keys.size(); ++keycode) {
        adapted_key& remembered = pressed_keys[keycode];
        if (remembered.code == 0) continue;
        if (!down[keycode]) {
            const adapted_key key = remembered;
            remembered = {};
            deliver(key, false, target);
        } else {
            down_codes[static_cast<size_t>(down_count++)] = remembered.code;
        }
    }
    // Keys held without a keycode here: seeded at start-up, or pressed by a report whose
    // release never came.
    release_keys_not_down(down_codes.data(), down_count);
}

void adapted_keys_reset() { pressed_keys.fill({}); }
