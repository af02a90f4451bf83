// Key traps and key texts.
#include "runtime/input/key_traps.h"

#include "runtime/core/events.h"
#include "runtime/core/hook.h"
#include "runtime/input/key_translation.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"
#include "runtime/strings/runtime_string.h"

namespace {

// The number of records key_text_replay looks at; find_trap walks the whole key_event_table.
constexpr int32_t key_event_slots = 32;

enum : int32_t {
    // A record that sets either Shift bit asks for Shift; a Shift key counts for both bits.
    trap_shift = 3, // either of bits 1 and 2
    trap_ctrl = 4,
    trap_alt = 8,
    trap_num_lock = 32,
    trap_caps_lock = 64,
    trap_extended = 128,
};

// A record takes part in traps only when it has a nonzero state and a handler.
bool armed(const key_event_record& record) { return record.state != 0 && record.handler_id != 0; }

// A modifier the record names must be held exactly when asked for, unless the key itself
// is that modifier.
bool modifier_agrees(int32_t flags, int32_t key_class, int32_t bits, bool held) {
    // For example, with a trap on a Shift key whose flags lack Shift, key_class & 3 is nonzero, so
    // the trap fires even though Shift is then held.
    if ((key_class & bits) != 0) return true;
    return ((flags & bits) != 0) == held;
}

// A lock the record names must be on, unless the key itself is that lock.
bool lock_agrees(int32_t flags, int32_t key_class, int32_t bit, int32_t lock_code) {
    // A record that does not name the lock accepts it either on or off.
    if ((flags & bit) == 0 || (key_class & bit) != 0) return true;
    return key_is_held(lock_code) != 0;
}

// The extended bit must match exactly either way. For example, flags 0x84 on 0x4B00 fire only
// while Ctrl is held and Shift and Alt are not, whatever the locks are.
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

// Matching by scan takes precedence over every match by code. Within each pass, the first armed
// record in table order wins, and a code of 0 from key_trap_scan skips the first pass.
key_event_record* find_trap(int32_t code, int32_t hit_code) {
    int32_t scan = key_trap_scan(code);
    if (scan != 0) {
        for (key_event_record& record : events.key_event_table)
            if (record.user_scan_code == scan && armed(record) && shift_flags_agree(record, code))
                return &record;
    }
    // key_code is compared with the hit code, so a keypad key matches the character or cursor code
    // it stands for. alternative_key_code is compared with the raw code.
    for (key_event_record& record : events.key_event_table)
        if (armed(record) && (record.key_code == hit_code || record.alternative_key_code == code))
            return &record;
    return nullptr;
}

// While on, every trigger adds an event (saturating: a byte counter must not wrap to 0);
// while stopped, one event is remembered.
void count_event(key_event_record& record) {
    // State 2 is stopped: repeated presses still leave a single pending event.
    if (record.state == 2) {
        record.pending = 1;
        return;
    }
    if (record.pending < 255) ++record.pending;
}

} // namespace

bool key_trap_fire(int32_t code, int32_t hit_code) {
    key_event_record* record = find_trap(code, hit_code);
    if (record == nullptr) return false;
    count_event(*record);
    // Set after the count, with release ordering, so a reader that sees the request also sees the
    // updated counter.
    hook.hook_request.store(1, std::memory_order_release);
    // The release of the trapped key is recorded so that key_up drops it instead of queueing it.
    trapped_releases_record(code);
    return true;
}

bool key_text_replay(int32_t code, int32_t hit_code) {
    // key_down on a replayed byte reaches this function again, and the flag stops it from starting
    // a nested replay.
    if (keyboard.macro_replaying) return false;
    for (int32_t i = 0; i < key_event_slots; ++i) {
        const key_event_record& record = events.key_event_table[i];
        const runtime_string* text = record.key_text;
        // Records without text, or with an empty text, are skipped. A record's state and handler
        // do not matter for key texts.
        if (text == nullptr || text->data == nullptr || text->length <= 0) continue;
        if (record.key_code != hit_code && record.alternative_key_code != code) continue;
        // The release of the key that started the replay is swallowed, while each replayed byte
        // gets its own press and release.
        trapped_releases_record(code);
        for (int32_t at = 0; at < text->length; ++at) {
            uint8_t byte = text->data[at];
            // The flag is set around each byte's press and release only and is cleared before the
            // next byte.
            keyboard.macro_replaying = true;
            key_down(byte);
            key_up(byte);
            keyboard.macro_replaying = false;
        }
        return true;
    }
    return false;
}
