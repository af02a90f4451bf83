// The window message hook, and a key press and a key release: the close button, the keys
// the runtime consumes itself, key traps and key texts, the key-hit queue, the keyboard port
// and the key buffer. Also the held keys brought back in step with the keyboard when the
// window gets it again: a key released while another window (or a window manager's grab)
// had the keyboard sent its release there.
// Threads: all under keyboard_lock (see keyboard.h). The program thread's event dispatch
// counts the trap counters down under the same lock, so they are plain bytes.
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/key_translation.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"
#include "runtime/strings/runtime_string.h"

#include <algorithm>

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

// Shift state column of a key's row; a typed character's leaves Ctrl and Alt out.
int32_t state_column(int32_t code, bool as_typed) {
    if (!as_typed && alt_held()) return 3;
    if (!as_typed && ctrl_held()) return 2;
    bool shift = shift_held();
    if (is_keypad_digit_role(code)) return shift ? 7 : 4;
    return shift ? 1 : 0;
}

// The row's code for the current state as a buffer pair; false when the state gives nothing.
bool pair_from_row(const key_translation_row& row, int32_t code, bool as_typed, uint8_t& character,
                   uint8_t& scan) {
    int32_t value = row.states[state_column(code, as_typed)];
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

void store_key(int32_t code, const repeat_state& repeat, bool as_typed) {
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
            if (!pair_from_row(row, code, as_typed, character, scan)) return;
        }
    } else if (code <= 0xFFFF && row.states[0] == 0) {
        scan = static_cast<uint8_t>(code / 256); // an extended code without a row of its own
    } else {
        key_port_queue_push(static_cast<uint8_t>(row.scan));
        if (code == key_insert && !repeat.insert_was_held && !shift_held() && !ctrl_held() &&
            !alt_held()) {
            toggle_held_key(key_insert_mode_on);
            update_keyboard_flags();
        }
        if (!pair_from_row(row, code, false, character, scan)) return;
    }
    key_buffer_put(character, scan);
}

// Key traps and key texts of the key_event_table.

constexpr int32_t key_event_slots = 32;

enum : int32_t {
    trap_shift = 3, // either of bits 1 and 2
    trap_ctrl = 4,
    trap_alt = 8,
    trap_num_lock = 32,
    trap_caps_lock = 64,
    trap_extended = 128,
};

bool armed(const key_event_record& record) { return record.state != 0 && record.handler_id != 0; }

// A modifier the record names must be held exactly when asked for, unless the key itself
// is that modifier.
bool modifier_agrees(int32_t flags, int32_t key_class, int32_t bits, bool held) {
    if ((key_class & bits) != 0) return true;
    return ((flags & bits) != 0) == held;
}

// A lock the record names must be on, unless the key itself is that lock.
bool lock_agrees(int32_t flags, int32_t key_class, int32_t bit, int32_t lock_code) {
    if ((flags & bit) == 0 || (key_class & bit) != 0) return true;
    return key_is_held(lock_code) != 0;
}

bool shift_flags_agree(const key_event_record& record, int32_t code) {
    const lock_modifier_key* modifier = find_lock_modifier_key(code);
    int32_t key_class = modifier != nullptr ? modifier->trap_class : 0;
    int32_t flags = record.user_shift_flags;
    return modifier_agrees(flags, key_class, trap_shift, shift_held()) &&
           modifier_agrees(flags, key_class, trap_ctrl, ctrl_held()) &&
           modifier_agrees(flags, key_class, trap_alt, alt_held()) &&
           lock_agrees(flags, key_class, trap_num_lock, key_num_lock) &&
           lock_agrees(flags, key_class, trap_caps_lock, key_caps_lock) &&
           ((flags & trap_extended) != 0) == (key_extended_flag(code) != 0);
}

key_event_record* find_trap(int32_t code, int32_t hit_code) {
    int32_t scan = key_trap_scan(code);
    if (scan != 0) {
        for (key_event_record& record : events.key_event_table)
            if (record.user_scan_code == scan && armed(record) && shift_flags_agree(record, code))
                return &record;
    }
    for (key_event_record& record : events.key_event_table)
        if (armed(record) && (record.key_code == hit_code || record.alternative_key_code == code))
            return &record;
    return nullptr;
}

// While on, every trigger adds an event (saturating: a byte counter must not wrap to 0);
// while stopped, one event is remembered.
void count_event(key_event_record& record) {
    if (record.state == 2) {
        record.pending = 1;
        return;
    }
    if (record.pending < 255) ++record.pending;
}

// Looks for a trap on the key (by user scan code, then by code); on a match counts the
// event, sets hook_request, records the release to swallow and answers true.
bool key_trap_fire(int32_t code, int32_t hit_code) {
    key_event_record* record = find_trap(code, hit_code);
    if (record == nullptr) return false;
    count_event(*record);
    program_flags.hook_request.store(1, std::memory_order_release);
    trapped_releases_record(code);
    return true;
}

// Replays the key text set for the key, if any, as presses and releases of its bytes and
// answers true. Never while a text is already being replayed.
bool key_text_replay(int32_t code, int32_t hit_code) {
    if (keyboard.macro_replaying) return false;
    for (int32_t i = 0; i < key_event_slots; ++i) {
        const key_event_record& record = events.key_event_table[i];
        const runtime_string* text = record.key_text;
        if (text == nullptr || text->data == nullptr || text->length <= 0) continue;
        if (record.key_code != hit_code && record.alternative_key_code != code) continue;
        trapped_releases_record(code);
        for (int32_t at = 0; at < text->length; ++at) {
            uint8_t byte = text->data[at];
            keyboard.macro_replaying = true;
            key_down(byte);
            key_up(byte);
            keyboard.macro_replaying = false;
        }
        return true;
    }
    return false;
}

// Everything of a press up to the key buffer; returns early where the key is consumed.
void process_press(int32_t code, bool as_typed) {
    repeat_state repeat = {code == key_insert && key_is_held(key_insert) != 0,
                           code == key_scroll_lock && key_is_held(key_scroll_lock) != 0};
    hold_key(code);

    if (is_break(code)) {
        program_flags.stop_request.store(1, std::memory_order_release);
        return;
    }
    if (is_pause(code)) {
        program_flags.program_paused.fetch_or(paused_by_pause_key, std::memory_order_acq_rel);
        program_flags.hook_request.store(1, std::memory_order_release);
        return;
    }
    if (paused_by_key()) {
        program_flags.program_paused.fetch_and(static_cast<uint8_t>(~paused_by_pause_key),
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
    store_key(code, repeat, as_typed);
}

// Held means on for these; the lock-key sync follows them.
bool stays_held(int32_t code) {
    return code == key_num_lock || code == key_caps_lock || code == key_scroll_lock_on ||
           code == key_insert_mode_on;
}

void press(int32_t code, bool as_typed) {
    std::lock_guard guard(keyboard_lock);
    process_press(code == 0 ? key_code_zero : code, as_typed);
    keyboard.key_pressed.store(1, std::memory_order_release);
}

} // namespace

void key_down(int32_t code) { press(code, false); }

void key_down_as_typed(int32_t code) { press(code, true); }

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
    if (code == key_insert) update_keyboard_flags();
}

void key_tap(int32_t code) {
    std::lock_guard guard(keyboard_lock);
    key_down(code);
    key_up(code);
}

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

int32_t window_message_hook(int32_t type, int32_t a, int32_t b) {
    switch (type) {
    case window_message_close: // a request: the window stays
        program_flags.close_request.fetch_or(close_by_window, std::memory_order_acq_rel);
        return 0;
    case window_message_key:
    case window_message_typed_key:
        if (a == 0) return -1;
        if (b <= 0)
            key_up(a);
        else if (type == window_message_typed_key)
            key_down_as_typed(a);
        else
            key_down(a);
        return 0;
    default:
        return -1;
    }
}
