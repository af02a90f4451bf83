// Software frames: build_frame turns the display page into 32-bit pixels in one of three
// slots of the frame store; the display callback takes the newest finished one.
// Threads: build_frame runs on the display-loop thread; the hand-over runs on the window
// thread. frame_store_lock guards only the choose-and-mark steps of both sides.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "runtime/screen/frame_sync.h"

enum : int32_t {
    frame_free = 1,
    frame_building = 2,
    frame_ready = 3,
    frame_shown = 4,
};

struct software_frame {
    int32_t state;
    uint64_t stamp;
    uint32_t* pixels; // A<<24 | R<<16 | G<<8 | B, rows from the top
    int32_t width;
    int32_t height;
    int32_t capacity; // bytes at pixels
};

extern software_frame frame_store[3];
extern std::mutex frame_store_lock;
extern uint64_t frame_counter;
extern std::atomic<uint64_t> latest_frame_stamp;
extern int32_t frame_width;
extern int32_t frame_height;

extern std::atomic<int32_t> frame_rebuild_request;
extern std::atomic<uint32_t> blink_counter;

// Start-up: every slot free with stamp 0 and no pixels.
void frames_startup();
void build_frame();
// Asks for the next frame to be drawn whole from the pages, caches ignored.
void request_full_frame();

// Display side of the hand-over: marks the newest ready slot newer than the shown one as
// shown (freeing older ones) and returns the slot to present, or -1 when there is none.
// *is_new tells whether a newer frame was taken.
int32_t frame_take_newest(bool* is_new);
