// The keyboard model: its state and start-up, the held keys and the BIOS keyboard status
// bytes computed from them, the key-hit queue, the keyboard port queue and the swallowed
// releases, and the full-screen action Alt+Enter runs.
#include "runtime/input/keyboard.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/input/key_translation.h"
#include "runtime/input/keyboard_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Shared by all input code and guarded by keyboard_lock. The queue and trapped-release functions
// below take no lock themselves, so key_up calls them while holding it.
keyboard_state keyboard;

namespace {

// A null action means none is set. This pointer is read without keyboard_lock, which is why it is
// atomic.
std::atomic<full_screen_action> full_screen{nullptr};

// The caller holds keyboard_lock. Answers nullptr when the code is not held.
int32_t* find_held(int32_t code) {
    int32_t* end = keyboard.held_keys.codes + keyboard.held_keys.count;
    int32_t* found = std::find(keyboard.held_keys.codes, end, code);
    return found == end ? nullptr : found;
}

uint8_t bit_if(int32_t code, int bit) {
    return key_is_held(code) ? static_cast<uint8_t>(1u << bit) : 0;
}

// The program thread may read the status bytes while a key press rewrites them.
void store_flags(size_t address, int value) {
    // The relaxed atomic store keeps a concurrent reader from seeing a torn byte; it orders
    // nothing else.
    std::atomic_ref(conventional_memory[address])
        .store(static_cast<uint8_t>(value), std::memory_order_relaxed);
}

} // namespace

void set_full_screen_action(full_screen_action action) {
    full_screen.store(action, std::memory_order_release);
}

// Does nothing while no action is set.
void cycle_full_screen() {
    if (full_screen_action action = full_screen.load(std::memory_order_acquire)) action();
}

void keyboard_startup() {
    std::lock_guard guard(keyboard_lock);
    // Clears the state under the lock before the first byte is put in the port queue.
    reset_state(keyboard);
    keyboard.key_port_queue.bytes[0] = 129;
}

// Duplicates are ignored, and so is any code that arrives once held_keys_capacity codes are held.
void hold_key(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    if (find_held(code) != nullptr || keyboard.held_keys.count >= held_keys_capacity) return;
    keyboard.held_keys.codes[keyboard.held_keys.count++] = code;
}

// The codes after the removed one shift down, so the held keys keep the order they were pressed
// in, which release_keys_not_down relies on when it copies the list.
void release_held_key(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    int32_t* found = find_held(code);
    if (found == nullptr) return;
    std::copy(found + 1, keyboard.held_keys.codes + keyboard.held_keys.count, found);
    keyboard.held_keys.count -= 1;
}

// keyboard_lock must allow recursive locking, because this function and key_is_held call other
// locking functions while holding it.
void toggle_held_key(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    if (find_held(code) != nullptr)
        release_held_key(code);
    else
        hold_key(code);
}

// A code also counts as held when its keypad equivalent is held, so 0x4700 reads as held while
// keypad 7 is down. Keypad codes lie above 0xFFFF, where keypad_equivalent answers 0, so the
// recursion ends after one step.
int32_t key_is_held(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    if (find_held(code) != nullptr) return 1;
    int32_t equivalent = keypad_equivalent(code);
    return equivalent != 0 ? key_is_held(equivalent) : 0;
}

// Either side counts as held.
bool shift_held() { return key_is_held(key_shift_left) != 0 || key_is_held(key_shift_right) != 0; }
bool ctrl_held() { return key_is_held(key_ctrl_left) != 0 || key_is_held(key_ctrl_right) != 0; }
bool alt_held() { return key_is_held(key_alt_left) != 0 || key_is_held(key_alt_right) != 0; }

// In byte 0, bit 0 is right Shift, bit 1 is left Shift, bit 2 is either Ctrl and bit 3 is either
// Alt; bits 4-7 are the lock states. Byte 1 holds the left-hand Ctrl and Alt and other held keys.
// Byte 2 holds the right-hand Ctrl and Alt, with bit 4 always set.
void update_keyboard_flags() {
    std::lock_guard guard(keyboard_lock);
    uint8_t ctrl = ctrl_held() ? 0x04 : 0;
    uint8_t alt = alt_held() ? 0x08 : 0;
    store_flags(bios_keyboard_flags_0, bit_if(key_shift_right, 0) | bit_if(key_shift_left, 1) |
                                           ctrl | alt | bit_if(key_scroll_lock_on, 4) |
                                           bit_if(key_num_lock, 5) | bit_if(key_caps_lock, 6) |
                                           bit_if(key_insert_mode_on, 7));
    store_flags(bios_keyboard_flags_1, bit_if(key_ctrl_left, 0) | bit_if(key_alt_left, 1) |
                                           bit_if(key_sys_req, 2) | bit_if(key_pause, 3) |
                                           bit_if(key_scroll_lock, 4) | bit_if(key_insert, 7));
    store_flags(bios_keyboard_flags_2, bit_if(key_ctrl_right, 0) | bit_if(key_alt_right, 1) | 0x10);
}

// The same ring buffer as in key_queues.cpp: read equal to write means empty, and a full queue
// drops its oldest entry.
void key_hit_queue_append(int32_t code, int32_t keypad) {
    uint32_t write = keyboard.key_hit_queue.write % key_hit_queue_size;
    uint32_t next = (write + 1) % key_hit_queue_size;
    if (next == keyboard.key_hit_queue.read % key_hit_queue_size)
        keyboard.key_hit_queue.read = (next + 1) % key_hit_queue_size; // the oldest event is lost
    keyboard.key_hit_queue.entries[write] = {code, keypad};
    keyboard.key_hit_queue.write = next;
}

// A byte equal to the last queued byte is dropped. When the queue is full, it shifts down and the
// oldest byte is lost.
void key_port_queue_push(uint8_t byte) {
    int32_t count = keyboard.key_port_queue.count;
    if (count > 0 && keyboard.key_port_queue.bytes[count - 1] == byte)
        return; // a held key's repeats reach the port once
    if (count >= key_port_queue_size) {
        std::memmove(keyboard.key_port_queue.bytes, keyboard.key_port_queue.bytes + 1,
                     key_port_queue_size - 1);
        count = key_port_queue_size - 1;
    }
    keyboard.key_port_queue.bytes[count] = byte;
    keyboard.key_port_queue.count = count + 1;
}

// Free slots hold 0 and are reused before last_used grows. Once every slot is in use, further
// codes are not recorded.
void trapped_releases_record(int32_t code) {
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i) {
        if (keyboard.trapped_releases.codes[i] == 0) {
            keyboard.trapped_releases.codes[i] = code;
            return;
        }
    }
    if (keyboard.trapped_releases.last_used < trapped_releases_size - 1) {
        keyboard.trapped_releases.last_used += 1;
        keyboard.trapped_releases.codes[keyboard.trapped_releases.last_used] = code;
    }
}

// Clears only the first matching slot and leaves last_used unchanged.
bool trapped_releases_take(int32_t code) {
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i) {
        if (keyboard.trapped_releases.codes[i] == code) {
            keyboard.trapped_releases.codes[i] = 0;
            return true;
        }
    }
    return false;
}
