// The time base from the sub-second wall clock: the start of the current second is the
// millisecond clock now less the milliseconds already past in it.
#include "runtime/core/time_base.h"

time_base clock_base;

time_base time_base_from(const platform::wall_reading& wall, int64_t clock_ms, local_day_ms local) {
    const int64_t second = wall.ok ? wall.seconds : 0;
    const int64_t past = wall.ok ? wall.milliseconds : 0;
    return {static_cast<int32_t>(clock_ms - past), local(second)};
}

// The base falls on the start of the current wall-clock second.
void take_time_base() {
    const int64_t clock_ms = platform::millisecond_clock();
    clock_base =
        time_base_from(platform::read_wall_clock(), clock_ms, platform::local_time_of_day_ms);
}
