// Event tables (key traps, controller buttons, timers) and the timer thread that arms
// timer events. This program arms none; the tables keep their presets.
// Threads: tables are changed on the program thread; the timer thread reads the timer
// table and writes its last and pending fields, with timer_table_hold guarding growth.
// The key table is also read and written by key_down on the main thread: both sides hold
// keyboard_lock while they touch it, so its fields are plain.
#pragma once

#include "runtime/core/timer_events.h"

#include <atomic>
#include <cstdint>

struct runtime_string;

// Every field is under keyboard_lock: key_down counts events on the main thread, the program
// thread sets, dispatches and presets them.
struct key_event_record {
    int32_t handler_id;
    int32_t handler_data[2];
    uint8_t state;   // 0 off, 1 on, 2 stopped
    uint8_t pending; // events waiting for dispatch (at most 255)
    int32_t key_code;
    int32_t alternative_key_code;
    uint8_t user_scan_code;
    uint8_t user_shift_flags;
    runtime_string* key_text;
};

// Button b of controller c (1 based) is record b + 256 * (c - 1). Program thread only.
struct strig_event_record {
    int32_t handler_id;
    int32_t handler_data[2];
    uint8_t state; // 0 off, 1 on, 2 stopped
    uint8_t pending;
};
enum : int32_t { strig_event_count = 65536 };

// Slot actions of the set_*_state operations.
enum : int32_t { event_on = 1, event_off = 2, event_stop = 3, event_free = 4 };

// The program's handler table: runs the handler with its data. Empty in this program; tests
// swap it to watch dispatches.
using event_handler_fn = void (*)(int32_t handler_id, int32_t data_a, int32_t data_b);
void empty_handler_table(int32_t handler_id, int32_t data_a, int32_t data_b);

// The key trap table and what the program thread's dispatch keeps between statements. The
// controller-button table is apart (strig_event_table).
struct events_state {
    // Under keyboard_lock (see key_event_record).
    key_event_record key_event_table[32] = {};
    // Controllers counted in the device table at start-up; none in this system. Program
    // thread only.
    int32_t controller_count = 0;
    // Program thread only.
    event_handler_fn handler_table = empty_handler_table;
    // A key or controller-button handler is running: it must not be entered again. Program
    // thread only.
    bool key_busy = false;
    bool strig_busy = false;
};
extern events_state events;

// Kept out of events_state: 1 MiB that start-up clears with zero_fill, so that its untouched
// pages stay out of memory. Rebuilding a struct that held it would write every page.
extern strig_event_record strig_event_table[strig_event_count];

// Presets at start-up: the key slots 1 to 14, 30 and 31 get their keys, slot 0 of the
// timer table is the default timer (in use, no handler). Also resets every table, the
// busy flags and the handler table; call it only while the timer thread is not running.
void events_startup();

// Key traps. slot 1 to 31; set_key_state also takes 0 for all slots 0 to 31.
void set_key_handler(int32_t slot, int32_t handler_id, int32_t data_a, int32_t data_b);
void set_key_state(int32_t slot, int32_t action);

// Controller-button events. n is the event number (even; bit 1 picks controller 2 when no
// controller is given), button n / 4. passed tells which optional arguments were given.
enum : int32_t { strig_passed_event = 1, strig_passed_controller = 2 };
void set_strig_handler(int32_t n, int32_t controller, int32_t handler_id, int32_t data_a,
                       int32_t data_b, int32_t passed);
void set_strig_state(int32_t n, int32_t controller, int32_t action, int32_t passed);

// Runs due controller, key and timer events through handler_table. Called by the hook.
void event_dispatch();
