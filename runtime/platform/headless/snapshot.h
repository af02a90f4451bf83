// The headless window host's presentation: it takes frames like the display callback and
// picks the first frame built after the program began its end-of-program key wait.
// Threads: main thread.
#pragma once

#include <cstdint>

struct snapshot_watch {
    int32_t phase = 0;     // 0 before the prompt, 1 letting a running build pass, 2 waiting, 3 done
    uint64_t mark = 0;     // latest_frame_stamp the wanted frame must be newer than
};

// One presentation step: takes the newest frame. Returns the slot (state shown) that shows
// the end prompt once, else -1.
int32_t snapshot_step(snapshot_watch* watch);
