// The time base: which value of the millisecond clock falls on the start of a wall-clock
// second, and that second's local time of day. The display loop's BIOS clock counts from it.
// Threads: computed once by start-up on the main thread, read afterwards without locks.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>

struct time_base {
    int32_t clock_start_ms = 0;     // millisecond clock at the start of the base second
    int32_t midnight_offset_ms = 0; // local time of day of that second, 0 if unknown
};

// The process's time base, the state of this module: start-up sets it on the main thread
// before the other threads exist; read-only afterwards.
extern time_base clock_base;

// Milliseconds since local midnight of a whole second since the epoch, 0 if unknown.
using local_day_ms = int32_t (*)(int64_t seconds);

// The base from one wall reading taken when the millisecond clock read clock_ms: the start
// of the current second, without waiting for the next one. A failed reading puts the base
// at second 0, now.
time_base time_base_from(const platform::wall_reading& wall, int64_t clock_ms, local_day_ms local);

// Takes the process's time base (clock_base) from the backend's clocks.
void take_time_base();
