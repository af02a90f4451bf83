// The time base from one sub-second reading against what waiting for the wall clock to turn
// a new second gives, on an injected timeline: exact, and without waiting.
#include "runtime/core/time_base.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t day_ms = 86'400'000;

// Local time is UTC here, so the expected values can be written down.
int32_t utc_day_ms(int64_t seconds) { return static_cast<int32_t>(seconds % 86'400 * 1000); }

// A timeline: the wall clock in milliseconds since the epoch when the millisecond clock
// reads 0, advancing with it.
struct timeline {
    int64_t wall_at_zero_ms;
    int64_t wall_ms(int64_t clock_ms) const { return wall_at_zero_ms + clock_ms; }
    platform::wall_reading read(int64_t clock_ms) const {
        return {true, wall_ms(clock_ms) / 1000, static_cast<int32_t>(wall_ms(clock_ms) % 1000)};
    }
};

// The base as waiting gives it: read whole seconds, step the millisecond clock until they
// change, take the clock there and the local time of the new second.
time_base base_by_waiting(const timeline& t, int64_t clock_ms) {
    const int64_t first = t.wall_ms(clock_ms) / 1000;
    while (t.wall_ms(clock_ms) / 1000 == first)
        ++clock_ms;
    return {static_cast<int32_t>(clock_ms), utc_day_ms(t.wall_ms(clock_ms) / 1000)};
}

int64_t time_of_day_ms(const time_base& base, int64_t clock_ms) {
    return ((clock_ms - base.clock_start_ms + base.midnight_offset_ms) % day_ms + day_ms) % day_ms;
}

TEST(time_base_from, gives_the_time_of_day_that_waiting_for_a_new_second_gives) {
    const int64_t noon = 20'000 * 86'400'000LL + 12 * 3'600'000LL;
    const int64_t last_second = 20'000 * 86'400'000LL + day_ms - 1000;
    struct case_ {
        const char* name;
        int64_t wall_at_zero_ms;
        int64_t clock_ms; // when start-up reads the clocks
    };
    const case_ cases[] = {
        {"on a whole second", noon, 40},
        {"1 ms past", noon + 1, 40},
        {"half a second past", noon - 40 + 500, 40},
        {"1 ms before the next second", noon + 999, 0},
        {"the process older than the second", noon + 250, 12'345},
        {"the last second of the day", last_second + 700, 40},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        const timeline t{c.wall_at_zero_ms};
        const time_base base = time_base_from(t.read(c.clock_ms), c.clock_ms, utc_day_ms);
        const time_base waited = base_by_waiting(t, c.clock_ms);
        EXPECT_EQ(t.wall_ms(base.clock_start_ms) % 1000, 0) << "the base starts a second";
        EXPECT_LE(base.clock_start_ms, c.clock_ms);
        EXPECT_GT(base.clock_start_ms, c.clock_ms - 1000);
        EXPECT_EQ(base.midnight_offset_ms, utc_day_ms(t.wall_ms(c.clock_ms) / 1000));
        for (int64_t later : {c.clock_ms, c.clock_ms + 999, c.clock_ms + 3'600'000})
            EXPECT_EQ(time_of_day_ms(base, later), time_of_day_ms(waited, later)) << later;
    }
}

TEST(time_base_from, failed_wall_clock_puts_the_base_at_second_0_now) {
    const time_base base = time_base_from({false, 123, 456}, 789, utc_day_ms);
    EXPECT_EQ(base.clock_start_ms, 789);
    EXPECT_EQ(base.midnight_offset_ms, 0);
}

TEST(time_base_from, system_clocks_give_a_time_of_day) {
    const platform::wall_reading wall = platform::read_wall_clock();
    ASSERT_TRUE(wall.ok);
    EXPECT_GE(wall.milliseconds, 0);
    EXPECT_LT(wall.milliseconds, 1000);
    const int32_t day = platform::local_time_of_day_ms(wall.seconds);
    EXPECT_GE(day, 0);
    EXPECT_LT(day, day_ms);
    EXPECT_EQ(day % 1000, 0);
}

} // namespace
