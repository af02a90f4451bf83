// The timer event table, its operations and the timer thread that arms due timers.
// Threads: the table is changed on the program thread. The timer thread reads it and
// writes last and pending; it is the only one to move pending from 0 to 1. The table is
// reallocated only while the timer thread has granted timer_table_hold; every field the
// timer thread reads is atomic.
#pragma once

#include "runtime/base/hold.h"

#include <atomic>
#include <cstdint>

struct timer_event_record {
    std::atomic<uint8_t> in_use{0};
    std::atomic<int32_t> handler_id{0}; // 0: never armed
    int32_t handler_data[2] = {0, 0};   // program thread only
    std::atomic<uint8_t> state{0};      // 0 off, 1 on, 2 stopped
    std::atomic<uint8_t> pending{0};    // 0 nothing due, 1 due, 2 being dispatched
    std::atomic<double> interval{0};    // seconds between events
    std::atomic<double> last{0};        // seconds of millisecond_clock; 0 = not started
};

// Slots freed for reuse, most recent on top.
struct free_slot_stack {
    int32_t* slots = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// The timer table as the program thread and the timer thread share it.
struct timer_events_state {
    // The table and its length. The program thread replaces them only while the timer
    // thread has granted timer_table_hold; the timer thread reads them. Release/acquire.
    std::atomic<timer_event_record*> timer_event_table{nullptr};
    std::atomic<int32_t> timer_slot_count{0};
    // Keeps the timer thread off the table while the program thread reallocates it:
    // requested and released on the program thread, granted on the timer thread.
    hold_word timer_table_hold;
    // Program thread only.
    free_slot_stack free_slots;
};
extern timer_events_state timer_events;

// Empties the table to the default timer, slot 0 (in use, no handler) and clears the free
// stack. The timer thread must not be running.
void timer_events_startup();

// A slot marked in use, off, without handler: the most recently freed one, else a new one
// at the end (the table grows under the hold; no memory is error_memory_general). Answers 0
// and changes nothing while an error is pending.
int32_t timer_slot_new();
// Releases a slot for reuse. Slot 0, slots outside the table and slots not in use are
// left alone, so no slot is ever handed out twice.
void timer_slot_free(int32_t slot);

void set_timer_handler(int32_t slot, double interval, int32_t handler_id, int32_t data_a,
                       int32_t data_b);
// Without the slot (timer_passed_slot clear) the default timer, slot 0. Actions: on, off,
// stop, free; others do nothing.
enum : int32_t { timer_passed_slot = 1 };
void set_timer_state(int32_t slot, int32_t action, int32_t passed);

// Dispatches due timers that are on, once per slot. Program thread, from event_dispatch.
void dispatch_timers();

// Arms the timers due at now (seconds). Answers false when the program thread asked for
// the hold during the pass, which then stops. Only with the hold not requested or granted.
bool timer_pass(double now);

// Thread routine: a pass every millisecond while a timer can fall due, else blocked until
// timer_thread_wake; ends, setting stopped_timer_ended, once exit_in_progress is set.
void timer_thread();

// True when some slot is in use, has a handler and is not off: only then can a pass arm it.
bool timer_can_fall_due();

// Tells a blocked timer thread that the table, the hold or exit_in_progress has changed.
// Called after every such change.
void timer_thread_wake();
