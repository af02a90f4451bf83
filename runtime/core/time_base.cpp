// The time base from the sub-second wall clock: the start of the current second is the
// millisecond clock now less the milliseconds already past in it.
#include "runtime/core/time_base.h"

#include <ctime>

time_base clock_base;

time_base time_base_from(const wall_reading& wall, int64_t clock_ms, local_day_ms local) {
    const int64_t second = wall.ok ? wall.seconds : 0;
    const int64_t past = wall.ok ? wall.milliseconds : 0;
    return {static_cast<int32_t>(clock_ms - past), local(second)};
}

wall_reading read_wall_clock() {
    timespec now = {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return {false, 0, 0};
    return {true, static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec / 1000000)};
}

int32_t local_time_of_day_ms(int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local = {};
    if (!localtime_r(&when, &local))
        return 0;
    return local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000;
}
