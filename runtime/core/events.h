// Event tables (key traps, controller buttons, timers) and the timer thread that arms
// timer events. This program arms none; the tables keep their presets.
// Threads: tables are changed on the program thread; the timer thread reads the timer
// table and writes its last and pending fields, with timer_table_hold guarding growth.
#pragma once

#include <atomic>
#include <cstdint>

struct runtime_string;

struct key_event_record {
    int32_t handler_id;
    int32_t handler_data[2];
    uint8_t state; // 0 off, 1 on, 2 stopped
    uint8_t pending;
    int32_t key_code;
    int32_t alternative_key_code;
    uint8_t user_scan_code;
    uint8_t user_shift_flags;
    runtime_string* key_text;
};

extern key_event_record key_event_table[32];
