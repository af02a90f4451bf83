// The keyboard model's state and its start-up.
#include "runtime/input/keyboard.h"

#include "runtime/base/module_state.h"
#include "runtime/input/keyboard_state.h"

keyboard_state keyboard;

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
    reset_state(keyboard);
    keyboard.key_port_queue.bytes[0] = 129;
}
