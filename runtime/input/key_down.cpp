// A key press: the keys the runtime consumes itself, traps and key texts, the key-hit
// queue, the keyboard port and the key buffer.
#include "runtime/core/hook.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/key_translation.h"
#include "runtime/input/key_traps.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"

namespace {

// Presses of Insert and Scroll Lock that are auto-repeats must not toggle their modes.
struct repeat_state {
    bool insert_was_held;
    bool scroll_lock_was_held;
};

bool is_break(int32_t code) {
    return code == key_break ||
           ((code == key_scroll_lock || code == key_ctrl_break_alias) && ctrl_held());
}

bool is_pause(int32_t code) { return code == key_pause || (code == key_num_lock && ctrl_held()); }

// Shift state column of a key's row.
int32_t state_column(int32_t code) {
    if (alt_held()) return 3;
    if (ctrl_held()) return 2;
    bool shift = shift_held();
    if (is_keypad_digit_role(code)) return shift ? 7 : 4;
    return shift ? 1 : 0;
}

// The row's code for the current state as a buffer pair; false when the state gives nothing.
bool pair_from_row(const key_translation_row& row, int32_t code, uint8_t& character,
                   uint8_t& scan) {
    int32_t value = row.states[state_column(code)];
    if (value == 0) return false;
    if ((value >> 8) != 0) {
        character = 0;
        scan = static_cast<uint8_t>(value >> 8);
    } else {
        character = static_cast<uint8_t>(value);
        scan = static_cast<uint8_t>(row.scan);
    }
    return true;
}

// Shift, Ctrl, Alt and the locks reach the port and the status bytes, not the key buffer.
void press_lock_or_modifier(int32_t code, const repeat_state& repeat) {
    const lock_modifier_key* key = find_lock_modifier_key(code);
    if (key == nullptr) return;
    key_port_queue_push(static_cast<uint8_t>(key->port_scan));
    if (code == key_scroll_lock && !repeat.scroll_lock_was_held && !ctrl_held())
        toggle_held_key(key_scroll_lock_on);
    update_keyboard_flags();
}

void store_key(int32_t code, const repeat_state& repeat) {
    if (code == key_code_zero) code = 0;
    int32_t row_index = key_row_index(code);
    if (row_index < 0) {
        press_lock_or_modifier(code, repeat);
        return;
    }
    const key_translation_row& row = key_translation_table[row_index];
    uint8_t character = 0;
    uint8_t scan = 0;
    if (code < key_row_extended) {
        character = static_cast<uint8_t>(code);
        if (row.scan != 0) {
            key_port_queue_push(static_cast<uint8_t>(row.scan));
            if (!pair_from_row(row, code, character, scan)) return;
        }
    } else if (code <= 0xFFFF && row.states[0] == 0) {
        scan = static_cast<uint8_t>(code / 256); // an extended code without a row of its own
    } else {
        key_port_queue_push(static_cast<uint8_t>(row.scan));
        if (code == 0x5200 && !repeat.insert_was_held && !shift_held() && !ctrl_held() &&
            !alt_held()) {
            toggle_held_key(key_insert_mode_on);
            update_keyboard_flags();
        }
        if (!pair_from_row(row, code, character, scan)) return;
    }
    key_buffer_put(character, scan);
}

// Everything of a press up to the key buffer; returns early where the key is consumed.
void process_press(int32_t code) {
    repeat_state repeat = {code == 0x5200 && key_is_held(0x5200) != 0,
                           code == key_scroll_lock && key_is_held(key_scroll_lock) != 0};
    hold_key(code);

    if (is_break(code)) {
        if (hook.close_handled_by_program.load(std::memory_order_acquire) != 0)
            hook.close_request.fetch_or(close_by_stop_key, std::memory_order_acq_rel);
        else
            hook.stop_request.store(1, std::memory_order_release);
        return;
    }
    if (is_pause(code)) {
        hook.program_paused.fetch_or(paused_by_pause_key, std::memory_order_acq_rel);
        hook.hook_request.store(1, std::memory_order_release);
        return;
    }
    if (paused_by_key()) {
        hook.program_paused.fetch_and(static_cast<uint8_t>(~paused_by_pause_key),
                                      std::memory_order_acq_rel);
        return;
    }
    if (code == 13 && alt_held()) {
        cycle_full_screen();
        return;
    }

    key_hit hit = key_hit_code(code);
    if (!keyboard.macro_replaying && key_trap_fire(code, hit.code)) return;
    if (key_text_replay(code, hit.code)) return;
    key_hit_queue_append(hit.code, hit.keypad);
    store_key(code, repeat);
}

} // namespace

void key_down(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    process_press(code == 0 ? key_code_zero : code);
    keyboard.key_pressed.store(1, std::memory_order_release);
}
