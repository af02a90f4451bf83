// Software frames: build_frame turns the display page into 32-bit pixels in one of three
// slots of the frame store; the window side (plan_presentation, or the headless host) takes
// the newest finished one.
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
    int32_t state = frame_free;
    uint64_t stamp = 0;
    uint32_t* pixels = nullptr; // A<<24 | R<<16 | G<<8 | B, rows from the top
    int32_t width = 0;
    int32_t height = 0;
    int32_t capacity = 0; // bytes at pixels
};

// The frame store and the counters around it. frames_startup resets it before any thread
// that builds or shows frames exists.
struct frames_state {
    // Slot states change under frame_store_lock on both sides; a slot's pixels and size are
    // written by the builder (display-loop thread) while the slot is frame_building and read
    // by the window thread once it is ready or shown.
    software_frame frame_store[3];
    uint64_t frame_counter = 1; // stamp of the next reserved slot; display-loop thread only
    // Stamp of the newest finished or released slot: the builder stores it, the headless
    // host reads it to know that a build has run since; release/acquire.
    std::atomic<uint64_t> latest_frame_stamp{0};
    // 1: the next build must make a frame even when nothing changed; set by the window
    // side (full_screen_cycle, the headless host), cleared by the builder; release/acquire.
    std::atomic<int32_t> frame_rebuild_request{0};
    // Every second pass of the display loop counts it up (whether or not a frame is built);
    // the builder reads it for blinking text and the cursor; release/acquire.
    std::atomic<uint32_t> blink_counter{0};
};
extern frames_state frames;
// Guards the slot states of frames.frame_store: the builder's choose-and-mark steps and the
// display side's hand-over. Kept out of frames_state so that a reset never touches a lock.
extern std::mutex frame_store_lock;

// Start-up: every slot free with stamp 0 and no pixels, the frame builder's caches empty and
// the flags it shares with screen changes (frame_sync) at their start values.
void frames_startup();
void build_frame();
// Asks for the next frame to be drawn whole from the pages, caches ignored.
void request_full_frame();

// Display side of the hand-over: marks the newest ready slot newer than the shown one as
// shown (freeing older ones) and returns the slot to present, or -1 when there is none.
// *is_new tells whether a newer frame was taken.
int32_t frame_take_newest(bool* is_new);
// The slot the display side shows, or -1 when it has taken none yet; takes nothing.
int32_t frame_shown_slot();
