// Raw relative mouse motion reported by the window's message handling, summed until a
// mouse statement takes it (this program has none).
// Threads: recorded on the main thread, taken from any thread; lock-free.
#pragma once

#include <cstdint>

struct mouse_motion_total {
    int64_t dx = 0;
    int64_t dy = 0;
};

void mouse_motion_record(int32_t dx, int32_t dy);
// The motion since the last call; the total starts again from 0.
mouse_motion_total mouse_motion_take();
