// The keyboard model's state and its start-up.
#include "runtime/input/keyboard.h"

#include "runtime/input/keyboard_state.h"

std::atomic<int32_t> key_pressed{0};

held_key_list held_keys;
key_hit_ring key_hit_queue;
key_port_list key_port_queue;
trapped_release_list trapped_releases;
bool macro_replaying = false;

namespace {
std::atomic<full_screen_action> full_screen{nullptr};
} // namespace

void set_full_screen_action(full_screen_action action) {
    full_screen.store(action, std::memory_order_release);
}

void cycle_full_screen() {
    if (full_screen_action action = full_screen.load(std::memory_order_acquire)) action();
}

void keyboard_startup() {
    std::lock_guard guard(keyboard_lock);
    held_keys = {};
    key_hit_queue = {};
    key_port_queue = {};
    key_port_queue.bytes[0] = 129;
    trapped_releases = {};
    macro_replaying = false;
    key_pressed.store(0, std::memory_order_release);
}
