// A key release: held keys, swallowed releases, the key-hit queue and the keyboard port.
#include "runtime/input/key_translation.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"

void key_up(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    if (code == 0) code = key_code_zero;
    release_held_key(code);
    key_hit hit = key_hit_code(code);
    if (trapped_releases_take(code)) return;
    // Negated in unsigned arithmetic: the most negative code must not overflow.
    key_hit_queue_append(static_cast<int32_t>(0u - static_cast<uint32_t>(hit.code)), hit.keypad);

    if (const lock_modifier_key* key = find_lock_modifier_key(code)) {
        key_port_queue_push(static_cast<uint8_t>(key->port_scan + 128));
        update_keyboard_flags();
        return;
    }
    int32_t scan = key_row_scan(code);
    if (scan == 0) return;
    key_port_queue_push(static_cast<uint8_t>(scan + 128));
    if (code == 0x5200) update_keyboard_flags();
}

void key_tap(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    key_down(code);
    key_up(code);
}
