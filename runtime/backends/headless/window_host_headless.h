// The headless window host and its presentation step, which takes frames like the X11
// display callback and picks the first frame built after the program began its
// end-of-program key wait.
// Threads: main thread.
#pragma once

#include <cstdint>

struct snapshot_watch {
    int32_t phase = 0; // 0 before the prompt, 1 letting a running build pass, 2 waiting, 3 done
    uint64_t mark = 0; // latest_frame_stamp the wanted frame must be newer than
};

// One presentation step: takes the newest frame. Returns the slot (state shown) that shows
// the end prompt once, else -1.
int32_t snapshot_step(snapshot_watch* watch);

namespace headless {
// The window host: answers the snapshot's own command line, then takes frames and writes the
// picture with the end prompt to the PNG file named by argument 1.
int window_host_preflight(int argc, char** argv);
[[noreturn]] void window_host_run(int argc, char** argv);
} // namespace headless
