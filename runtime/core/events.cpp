// Key and controller-button event tables, their operations and the event dispatch.
#include "runtime/core/events.h"

#include "runtime/base/module_state.h"
#include "runtime/base/zero_fill.h"
#include "runtime/core/error.h"
#include "runtime/core/keyboard_lock.h"
#include "runtime/core/program_flags.h"

#include <mutex>

events_state events;
std::recursive_mutex keyboard_lock;
// Zero at load and cleared again by events_startup.
strig_event_record strig_event_table[strig_event_count] = {};

namespace {

// Same rules for key and controller-button slots.
void apply_slot_action(uint8_t& state, uint8_t& pending, int32_t action) {
    // On enables the slot and, if events arrived while it was stopped or off, asks the hook to run
    // so they get dispatched. Off drops pending events. Stop keeps at most one: a count of 5
    // becomes 1. Other actions, event_free included, change nothing.
    switch (action) {
    case event_on:
        state = 1;
        if (pending != 0) program_flags.hook_request.store(1, std::memory_order_release);
        break;
    case event_off:
        state = 0;
        pending = 0;
        break;
    case event_stop:
        state = 2;
        if (pending != 0) pending = 1;
        break;
    default:
        break;
    }
}

// Both sentinels are negative, so callers can reject either one with slot < 0.
constexpr int32_t strig_ignored = -1;
constexpr int32_t strig_invalid = -2;

// Slot of event number n; strig_ignored for events beyond the table, strig_invalid (with
// error_illegal_function_call raised) for bad arguments. With strig_passed_event clear only
// the controller is checked.
int32_t strig_slot(int32_t n, int32_t controller, int32_t passed) {
    bool has_event = (passed & strig_passed_event) != 0;
    bool has_controller = (passed & strig_passed_controller) != 0;
    // The event number must be even and in 0 to 65535, and a given controller must be in 1 to
    // 65535.
    if ((has_event && (n < 0 || n > 65535 || (n & 1) != 0)) ||
        (has_controller && (controller < 1 || controller > 65535))) {
        raise_error(error_illegal_function_call);
        return strig_invalid;
    }
    // With no event number, no slot is picked; set_strig_state then applies the action to the
    // whole table.
    if (!has_event) return strig_ignored;
    if (!has_controller) {
        controller = 1;
        // With n = 6 and no controller, bit 1 selects controller 2 and n becomes 4, which is slot
        // 4 / 4 + 256 = 257.
        if ((n & 2) != 0) {
            controller = 2;
            n -= 2;
        }
    }
    // Valid but out-of-range values, such as n = 1024, are ignored without an error. The largest
    // slot is 255 + 256 * 255 = 65535, the last record.
    if (n >= 1024 || controller >= 257) return strig_ignored;
    return n / 4 + 256 * (controller - 1);
}

// One due controller-button event; false when none is due or one is running.
bool dispatch_strig() {
    // A controller handler is already running, so none is started inside it.
    if (events.strig_busy) return false;
    // Only the slots of counted controllers are scanned; with controller_count 0 nothing is
    // dispatched.
    int32_t controllers = events.controller_count < 256 ? events.controller_count : 256;
    for (int32_t slot = 0; slot < controllers * 256; ++slot) {
        strig_event_record& record = strig_event_table[slot];
        if (record.handler_id == 0 || record.state != 1 || record.pending == 0) continue;
        events.strig_busy = true;
        // The event is consumed before the handler runs.
        record.pending--;
        events.handler_table(record.handler_id, record.handler_data[0], record.handler_data[1]);
        events.strig_busy = false;
        return true;
    }
    return false;
}

// One due key event; the handler runs without keyboard_lock held.
bool dispatch_key() {
    if (events.key_busy) return false;
    int32_t id = 0;
    int32_t data[2] = {0, 0};
    {
        std::lock_guard guard(keyboard_lock);
        // Slot 0 is never dispatched. The id and data are copied out so that the handler does not
        // depend on the record once the lock is released.
        for (int32_t slot = 1; slot < 32 && id == 0; ++slot) {
            key_event_record& record = events.key_event_table[slot];
            if (record.handler_id == 0 || record.state != 1 || record.pending == 0) continue;
            record.pending--;
            id = record.handler_id;
            data[0] = record.handler_data[0];
            data[1] = record.handler_data[1];
        }
    }
    if (id == 0) return false;
    events.key_busy = true;
    events.handler_table(id, data[0], data[1]);
    events.key_busy = false;
    return true;
}

struct preset_key {
    int32_t slot;
    int32_t key_code;
    int32_t alternative_key_code;
};

constexpr preset_key preset_keys[] = {
    {11, 0x4800, 100264}, // cursor up
    {12, 0x4B00, 100260}, // cursor left
    {13, 0x4D00, 100262}, // cursor right
    {14, 0x5000, 100258}, // cursor down
    {30, 0x8500, 0},      // F11
    {31, 0x8600, 0},      // F12
};

} // namespace

void empty_handler_table(int32_t, int32_t, int32_t) {}

void events_startup() {
    {
        std::lock_guard guard(keyboard_lock);
        reset_state(events);
        for (int32_t f = 1; f <= 10; ++f) // F1 to F10
            events.key_event_table[f].key_code = 0x3B00 + 0x100 * (f - 1);
        for (const preset_key& preset : preset_keys) {
            events.key_event_table[preset.slot].key_code = preset.key_code;
            events.key_event_table[preset.slot].alternative_key_code = preset.alternative_key_code;
        }
    }
    // Outside the lock, because the controller table is touched only by the program thread.
    zero_fill(strig_event_table, sizeof strig_event_table);
    timer_events_startup();
}

void set_key_handler(int32_t slot, int32_t handler_id, int32_t data_a, int32_t data_b) {
    // While an error is pending, every set operation does nothing.
    if (error_pending()) return;
    // Unlike set_key_state, slot 0 is rejected here.
    if (slot < 1 || slot > 31) {
        raise_error(error_illegal_function_call);
        return;
    }
    std::lock_guard guard(keyboard_lock);
    key_event_record& record = events.key_event_table[slot];
    // Clearing pending first means the new handler never receives events counted for the old one.
    record.pending = 0;
    record.handler_data[0] = data_a;
    record.handler_data[1] = data_b;
    record.handler_id = handler_id;
}

void set_key_state(int32_t slot, int32_t action) {
    if (error_pending()) return;
    if (slot < 0 || slot > 31) {
        raise_error(error_illegal_function_call);
        return;
    }
    std::lock_guard guard(keyboard_lock);
    int32_t first = slot == 0 ? 0 : slot;
    int32_t last = slot == 0 ? 31 : slot;
    for (int32_t s = first; s <= last; ++s)
        apply_slot_action(events.key_event_table[s].state, events.key_event_table[s].pending,
                          action);
}

void set_strig_handler(int32_t n, int32_t controller, int32_t handler_id, int32_t data_a,
                       int32_t data_b, int32_t passed) {
    if (error_pending()) return;
    // The event number always counts as given, so a handler goes to exactly one slot; invalid and
    // ignored slots both end the call.
    int32_t slot = strig_slot(n, controller, passed | strig_passed_event);
    if (slot < 0) return;
    strig_event_record& record = strig_event_table[slot];
    record.pending = 0;
    record.handler_data[0] = data_a;
    record.handler_data[1] = data_b;
    record.handler_id = handler_id;
}

void set_strig_state(int32_t n, int32_t controller, int32_t action, int32_t passed) {
    if (error_pending()) return;
    int32_t slot = strig_slot(n, controller, passed);
    if (slot == strig_invalid) return;
    // Without an event number, all 65536 slots take the action, whatever the controller argument
    // says.
    if ((passed & strig_passed_event) == 0) {
        for (strig_event_record& record : strig_event_table)
            apply_slot_action(record.state, record.pending, action);
    } else if (slot != strig_ignored) {
        apply_slot_action(strig_event_table[slot].state, strig_event_table[slot].pending, action);
    }
}

void event_dispatch() {
    // Each dispatch starts its kind again from the first slot.
    while (dispatch_strig()) {
    }
    while (dispatch_key()) {
    }
    dispatch_timers();
}
