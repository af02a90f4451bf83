// The timer event table: slots handed out and freed by the program, grown under the hold
// handshake with the timer thread.
#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"

#include <new>

timer_events_state timer_events;

namespace {

// The free stack starts at 8 entries and doubles when full: 8, 16, 32.
constexpr int32_t free_stack_first_capacity = 8;

timer_event_record* table() {
    return timer_events.timer_event_table.load(std::memory_order_acquire);
}

int32_t slot_count() { return timer_events.timer_slot_count.load(std::memory_order_acquire); }

// A slot the operations may touch: inside the table and handed out.
bool slot_in_use(int32_t slot) {
    // The bounds test comes before indexing, so negative or past-the-end slots are rejected
    // without touching the table.
    return slot >= 0 && slot < slot_count() &&
           table()[slot].in_use.load(std::memory_order_acquire) != 0;
}

// Relaxed loads and stores are enough because the copy happens only while the timer thread has
// granted the hold and stays off the table; atomics cannot be copied whole.
void copy_record(const timer_event_record& from, timer_event_record& to) {
    to.in_use.store(from.in_use.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.handler_id.store(from.handler_id.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.handler_data[0] = from.handler_data[0];
    to.handler_data[1] = from.handler_data[1];
    to.state.store(from.state.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.pending.store(from.pending.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.interval.store(from.interval.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.last.store(from.last.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// Waits until the timer thread stays off the table. An exiting process has no timer
// thread to grant the hold: the program thread parks instead of waiting for ever.
void take_timer_hold() {
    // The wake lets a timer thread blocked in wait_for_work see the request and grant it; without
    // it a blocked thread would never grant. nullptr means the wait ends only on a grant.
    hold_request(timer_events.timer_table_hold);
    timer_thread_wake();
    hold_wait_or_park(timer_events.timer_table_hold, nullptr);
}

// Adds one record at the end and answers its slot number.
int32_t grow_timer_table() {
    // Grows by exactly one record per call. Example: with 3 slots a 4-record table is built,
    // records 0 to 2 copied, and slot 3 returned. The new record starts from its member
    // initializers, all zero.
    take_timer_hold();
    int32_t count = slot_count();
    timer_event_record* old_table = table();
    auto* grown = new (std::nothrow) timer_event_record[static_cast<size_t>(count) + 1];
    if (grown == nullptr) critical_error(error_memory_general);
    for (int32_t slot = 0; slot < count; ++slot)
        copy_record(old_table[slot], grown[slot]);
    // The table pointer is stored before the count, and the old table is deleted while the hold is
    // still granted, so the timer thread cannot be holding a pointer into it.
    timer_events.timer_event_table.store(grown, std::memory_order_release);
    timer_events.timer_slot_count.store(count + 1, std::memory_order_release);
    delete[] old_table;
    hold_release(timer_events.timer_table_hold);
    return count;
}

void push_free_slot(int32_t slot) {
    free_slot_stack& free_slots = timer_events.free_slots;
    // Full stack: it is reallocated at the new capacity and the old entries are copied across
    // before the old array is freed.
    if (free_slots.count == free_slots.capacity) {
        int32_t capacity =
            free_slots.capacity == 0 ? free_stack_first_capacity : free_slots.capacity * 2;
        auto* grown = new (std::nothrow) int32_t[static_cast<size_t>(capacity)];
        if (grown == nullptr) critical_error(error_memory_general);
        for (int32_t i = 0; i < free_slots.count; ++i)
            grown[i] = free_slots.slots[i];
        delete[] free_slots.slots;
        free_slots.slots = grown;
        free_slots.capacity = capacity;
    }
    // Pushed on top, so timer_slot_new hands out the most recently freed slot first.
    free_slots.slots[free_slots.count++] = slot;
}

// Drops a pending event that has not started to run.
void cancel_due_event(timer_event_record& record) {
    // Only a due event (1) becomes 0; one being dispatched (2) is left for dispatch_timers to
    // clear when its handler returns.
    uint8_t due = 1;
    record.pending.compare_exchange_strong(due, 0, std::memory_order_acq_rel);
}

} // namespace

void timer_events_startup() {
    // Frees the previous table and free stack before the state is reset; on the first call both
    // pointers are null and delete[] does nothing.
    delete[] table();
    delete[] timer_events.free_slots.slots;
    reset_state(timer_events);
    auto* first = new (std::nothrow) timer_event_record[1];
    if (first == nullptr) critical_error(error_memory_general);
    // Slot 0 is marked in use at once, so it is never handed out by timer_slot_new and stays the
    // default timer.
    first[0].in_use.store(1, std::memory_order_relaxed);
    timer_events.timer_event_table.store(first, std::memory_order_release);
    timer_events.timer_slot_count.store(1, std::memory_order_release);
}

int32_t timer_slot_new() {
    if (error_pending()) return 0;
    free_slot_stack& free_slots = timer_events.free_slots;
    int32_t slot = free_slots.count > 0 ? free_slots.slots[--free_slots.count] : grow_timer_table();
    timer_event_record& record = table()[slot];
    // Interval, last and handler data are not cleared here: arm_slot ignores a slot whose
    // handler_id is 0, and set_timer_handler rewrites them before it stores a handler.
    record.handler_id.store(0, std::memory_order_release);
    record.state.store(0, std::memory_order_release);
    record.pending.store(0, std::memory_order_release);
    // in_use is stored last with release, so a timer thread that reads it as 1 also sees the
    // cleared fields above.
    record.in_use.store(1, std::memory_order_release);
    timer_thread_wake();
    return slot;
}

void timer_slot_free(int32_t slot) {
    // The in_use test keeps a slot from being pushed twice, so the free stack never holds
    // duplicates; slot 0 is never freed.
    if (error_pending() || slot == 0 || !slot_in_use(slot)) return;
    push_free_slot(slot);
    timer_event_record& record = table()[slot];
    record.in_use.store(0, std::memory_order_release);
    // With handler_id 0 the freed slot is ignored by timer_can_fall_due, arm_slot and
    // dispatch_timers.
    record.handler_id.store(0, std::memory_order_release);
}

void set_timer_handler(int32_t slot, double interval, int32_t handler_id, int32_t data_a,
                       int32_t data_b) {
    if (error_pending()) return;
    if (!slot_in_use(slot)) {
        raise_error(error_illegal_function_call);
        return;
    }
    timer_event_record& record = table()[slot];
    // Dropping a due event first keeps an event armed under the old handler from running with the
    // new one.
    cancel_due_event(record);
    record.interval.store(interval, std::memory_order_release);
    record.handler_data[0] = data_a;
    record.handler_data[1] = data_b;
    // last 0 makes the next timer pass only start the interval (arm_slot stores now); the first
    // event comes one interval later.
    record.last.store(0, std::memory_order_release);
    // handler_id is stored last, so the timer thread sees the new interval and last once it sees a
    // handler.
    record.handler_id.store(handler_id, std::memory_order_release);
    timer_thread_wake();
}

void set_timer_state(int32_t slot, int32_t action, int32_t passed) {
    if (error_pending()) return;
    // Without the timer_passed_slot bit the slot argument is ignored. Example: passed 0 with
    // event_off turns off slot 0.
    if ((passed & timer_passed_slot) == 0) slot = 0;
    if (!slot_in_use(slot) || (action == event_free && slot == 0)) {
        raise_error(error_illegal_function_call);
        return;
    }
    timer_event_record& record = table()[slot];
    switch (action) {
    case event_on:
        // No hook request: a remembered event runs at the next hook call.
        record.state.store(1, std::memory_order_release);
        break;
    case event_off:
        record.state.store(0, std::memory_order_release);
        cancel_due_event(record);
        // Reset so that turning the timer on later starts a fresh interval instead of firing at
        // once.
        record.last.store(0, std::memory_order_release);
        break;
    case event_stop:
        // arm_slot still arms a stopped timer while dispatch needs state 1, so at most one event
        // is held (pending stays 1) until the timer is turned on again.
        record.state.store(2, std::memory_order_release);
        break;
    case event_free:
        record.state.store(0, std::memory_order_release);
        cancel_due_event(record);
        timer_slot_free(slot);
        break;
    default:
        break;
    }
    // The timer thread is woken after every action, so a blocked thread rechecks whether any timer
    // can fall due.
    timer_thread_wake();
}

void dispatch_timers() {
    // The count is read again on each step, so slots a handler adds are visited in the same pass.
    for (int32_t slot = 0; slot < slot_count(); ++slot) {
        // A handler may grow the table: look the record up again after it ran.
        timer_event_record& record = table()[slot];
        if (record.in_use.load(std::memory_order_acquire) == 0 ||
            record.handler_id.load(std::memory_order_acquire) == 0 ||
            record.state.load(std::memory_order_acquire) != 1)
            continue;
        uint8_t due = 1;
        // The 1 to 2 exchange claims the event; while it is 2 arm_slot skips the slot, so it is
        // not re-armed during its own handler.
        if (!record.pending.compare_exchange_strong(due, 2, std::memory_order_acq_rel)) continue;
        // The handler's id and data are copied out before the call, since the handler may set a
        // new handler for this slot.
        int32_t id = record.handler_id.load(std::memory_order_acquire);
        int32_t data_a = record.handler_data[0];
        int32_t data_b = record.handler_data[1];
        events.handler_table(id, data_a, data_b);
        // This store is what ends an event at 2; cancel_due_event leaves 2 alone.
        table()[slot].pending.store(0, std::memory_order_release);
    }
}
