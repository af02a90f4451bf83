// What a screen change and the frame builder share: whether frames are built unasked, whether
// the builder's caches still match the pages, and the hold that keeps the builder off the
// pages while a screen change replaces them.
// Threads: the program thread (screen changes, the hold's requester) and the display-loop
// thread (the builder, the hold's worker); start-up sets display_loop_started.
#pragma once

#include "runtime/base/hold.h"

#include <atomic>
#include <cstdint>

// The flags between screen changes (program thread) and the frame builder (display-loop
// thread). Start-up and frames_startup reset them before those threads exist.
struct frame_sync_state {
    // 1: frames are built unasked. Program thread writes; display loop reads;
    // release/acquire.
    std::atomic<int32_t> auto_display{1};
    // 0: the builder must redraw from the pages. Cleared by screen changes (program thread)
    // and by the display side, set by the builder after a build; release/acquire.
    std::atomic<int32_t> frame_cache_valid{0};
    // 1 after any store into a page's pixels or cells (page_store8/32, program thread); the
    // builder takes it (sets 0) before it reads a page, so while it reads 0 no page byte
    // changed since its last look. Starts at 1; release/acquire.
    std::atomic<int32_t> pages_written{1};
    // Requested and released by the program thread, granted by the builder (hold.h).
    hold_word frame_build_hold;
    // Set by start-up before the display loop can build frames; read by the program
    // thread; release/acquire.
    std::atomic<int32_t> display_loop_started{0};
    // 1 from the first instruction of display_loop on (the display loop writes it); a
    // screen change only waits for the hold grant while the loop runs. Sequentially
    // consistent, like the hold.
    std::atomic<int32_t> display_loop_running{0};
};
extern frame_sync_state frame_sync;

// Whether a screen change has a builder to hold: frames are built unasked and the loop has
// been started.
bool frame_builder_running();

// Screen changes that replace the display page: request the hold and wait for the grant,
// then release it when done. Program thread only: once the process is ending, acquiring
// parks the thread instead.
void frame_build_hold_acquire();
void frame_build_hold_release();
