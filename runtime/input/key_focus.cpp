// Held keys brought back in step with the keyboard when the window gets it again: a key
// released while another window (or a window manager's grab) had the keyboard sent its
// release there.
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"

#include <algorithm>

namespace {

// Held means on for these; the lock-key sync follows them.
bool stays_held(int32_t code) {
    return code == key_num_lock || code == key_caps_lock || code == key_scroll_lock_on ||
           code == key_insert_mode_on;
}

} // namespace

void release_keys_not_down(const int32_t* down_codes, int32_t count) {
    std::lock_guard guard(keyboard_lock);
    const int32_t* down_end = down_codes + std::max(count, 0);
    // Each release reorders the list: copy it first.
    const held_key_list held = keyboard.held_keys;
    for (int32_t i = 0; i < held.count; ++i) {
        const int32_t code = held.codes[i];
        if (!stays_held(code) && std::find(down_codes, down_end, code) == down_end) key_up(code);
    }
}
