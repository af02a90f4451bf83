// Keyboard translation: the window system's keys arrive as runtime key codes; key_down
// and key_up keep the held keys and BIOS status bytes, act on Break, Pause and Alt+Enter,
// match key traps and store character/scan pairs in the key buffer.
// Threads: window thread (the window message hook), display-loop thread (lock-key sync) and
// start-up, all under keyboard_lock.
#pragma once

#include "runtime/core/keyboard_lock.h"
#include "runtime/input/keyboard_state.h"

#include <atomic>
#include <cstdint>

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
