// Keyboard translation: the window system's keys arrive as runtime key codes (key_codes.h);
// key_down and key_up keep the held keys and BIOS status bytes, act on Break, Pause and
// Alt+Enter, match key traps and store character/scan pairs in the key buffer.
// Threads: window thread (the window message hook), display-loop thread (lock-key sync) and
// start-up, all under keyboard_lock.
#pragma once

#include "runtime/core/keyboard_lock.h"
#include "runtime/input/key_codes.h"
#include "runtime/input/keyboard_state.h"

#include <atomic>
#include <cstdint>

// Start-up: no key held, the queues and the swallowed releases empty, the keyboard port
// holding its initial byte 129 with a count of 0. Leaves conventional memory alone.
void keyboard_startup();

// What Alt+Enter does: the presentation's full-screen cycle, registered at start-up because
// the display sits above the keyboard. Alt+Enter does nothing while none is registered.
using full_screen_action = void (*)();
void set_full_screen_action(full_screen_action action);

// The window messages the hook takes: the close button, and a key of the window system (a:
// its runtime key code, b > 0 pressed), which goes to key_down or key_up; a typed key goes
// to key_down_as_typed instead. Answers 0 when taken, -1 otherwise (another type, or code
// 0, which stands for no key).
enum : int32_t {
    window_message_close = 1,
    window_message_key = 2,
    window_message_typed_key = 5,
};
int32_t window_message_hook(int32_t type, int32_t a, int32_t b);

// After the keyboard comes back to the window: every held key whose code is not among the
// keys physically down is released. Num Lock, Caps Lock and the Scroll Lock and Insert mode
// pseudo-keys stay, since being held means being on for them.
void release_keys_not_down(const int32_t* down_codes, int32_t count);

void key_down(int32_t code);
// A character typed with Ctrl or Alt on a key whose US place has no code for them (Ctrl
// with a letter a US keyboard lacks): pressed as key_down, stored as the character is
// without Ctrl and Alt.
void key_down_as_typed(int32_t code);
void key_up(int32_t code);
// A press and a release of one key, under keyboard_lock: a key typed by a host with no
// keyboard of its own.
void key_tap(int32_t code);
int32_t key_is_held(int32_t code);
void hold_key(int32_t code);
void release_held_key(int32_t code);
void update_keyboard_flags();
