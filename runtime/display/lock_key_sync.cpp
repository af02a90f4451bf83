// Lock-key sync: the system's Scroll, Caps and Num Lock toggles become the runtime's key
// state. Scroll Lock is only a held pseudo-key; Caps and Num Lock go through key events so
// the BIOS flags and key traps see them.
#include "runtime/display/display_loop.h"

#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"

#include <iterator>
#include <mutex>

const lock_key_operations runtime_lock_keys = {
    key_is_held, hold_key, release_held_key, key_down, key_up, update_keyboard_flags,
};

namespace {

struct lock_key {
    platform::system_key system;
    int32_t code;
    bool by_event; // key-down/key-up events instead of changing the held list
};

constexpr lock_key lock_keys[] = {
    {platform::system_key::scroll_lock, key_scroll_lock_on, false},
    {platform::system_key::caps_lock, key_caps_lock, true},
    {platform::system_key::num_lock, key_num_lock, true},
};

} // namespace

void lock_key_sync(const lock_key_operations& keys) {
    // The system is asked before the lock is taken: the window thread's key events wait on
    // keyboard_lock.
    bool on[std::size(lock_keys)] = {};
    for (size_t i = 0; i < std::size(lock_keys); ++i)
        on[i] = platform::lock_toggled(lock_keys[i].system);
    std::lock_guard guard(keyboard_lock);
    for (size_t i = 0; i < std::size(lock_keys); ++i) {
        const lock_key& key = lock_keys[i];
        const bool held = keys.is_held(key.code) != 0;
        if (on[i] == held) continue;
        if (key.by_event)
            (held ? keys.up : keys.down)(key.code);
        else
            (held ? keys.release : keys.hold)(key.code);
        keys.update_flags();
    }
}
