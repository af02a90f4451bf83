// The frame store, the hand-over between builder and display side, the screen-change hold
// and the outline of build_frame: grant, reserve, build by page kind, finish or release.
#include "runtime/display/frames.h"

#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/frame_build.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/image.h"

#include <cstdlib>

frames_state frames;
std::mutex frame_store_lock;

frame_build_state frame_cache;

void frames_startup() {
    for (software_frame& slot : frames.frame_store)
        std::free(slot.pixels);
    std::free(frame_cache.pixel_cache);
    std::free(frame_cache.text_cache);
    reset_state(frames);
    reset_state(frame_cache);
    reset_state(frame_sync);
}

namespace {

// The slot the window shows (the last one in index order if several); -1 before the first
// frame was taken. Under frame_store_lock.
int32_t shown_index() {
    int32_t shown = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (frames.frame_store[i].state == frame_shown) shown = i;
    return shown;
}

} // namespace

int32_t frame_shown_slot() {
    std::lock_guard guard(frame_store_lock);
    return shown_index();
}

int32_t frame_take_newest(bool* is_new) {
    std::lock_guard guard(frame_store_lock);
    const int32_t shown = shown_index();
    uint64_t newer_than = shown >= 0 ? frames.frame_store[shown].stamp : 0;
    int32_t best = -1;
    for (int32_t i = 0; i < 3; ++i) {
        const software_frame& slot = frames.frame_store[i];
        if (slot.state == frame_ready && slot.stamp > newer_than &&
            (best < 0 || slot.stamp > frames.frame_store[best].stamp))
            best = i;
    }
    if (best < 0) best = shown;
    bool taken = best >= 0 && best != shown;
    if (taken) {
        for (software_frame& slot : frames.frame_store)
            if (slot.stamp < frames.frame_store[best].stamp &&
                (slot.state == frame_ready || slot.state == frame_shown))
                slot.state = frame_free;
        frames.frame_store[best].state = frame_shown;
    }
    if (is_new) *is_new = taken;
    return best;
}

int32_t newest_frame_index() {
    std::lock_guard guard(frame_store_lock);
    int32_t newest = -1;
    for (int32_t i = 0; i < 3; ++i) {
        const software_frame& slot = frames.frame_store[i];
        if ((slot.state == frame_ready || slot.state == frame_shown) && slot.stamp > 0 &&
            (newest < 0 || slot.stamp > frames.frame_store[newest].stamp))
            newest = i;
    }
    return newest;
}

namespace {

// A screen change may only proceed while no build is in progress: at the start and at the
// end of a build.
void grant_pending_hold() {
    if (hold_grant(frame_sync.frame_build_hold)) platform::sleep_ms(0);
}

// The last free slot in index order, else the oldest ready one; -1 when none qualifies.
int32_t reserve_slot() {
    std::lock_guard guard(frame_store_lock);
    int32_t chosen = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (frames.frame_store[i].state == frame_ready &&
            (chosen < 0 || frames.frame_store[i].stamp < frames.frame_store[chosen].stamp))
            chosen = i;
    for (int32_t i = 0; i < 3; ++i)
        if (frames.frame_store[i].state == frame_free) chosen = i;
    if (chosen < 0) return -1;
    frames.frame_store[chosen].state = frame_building;
    frames.frame_store[chosen].stamp = frames.frame_counter;
    frames.frame_counter += 1;
    return chosen;
}

void finish_slot(int32_t index) {
    frames.frame_rebuild_request.store(0, std::memory_order_release);
    frame_sync.frame_cache_valid.store(1, std::memory_order_release);
    std::lock_guard guard(frame_store_lock);
    frames.frame_store[index].state = frame_ready;
    frames.latest_frame_stamp.store(frames.frame_store[index].stamp, std::memory_order_release);
}

// Every reservation advances latest_frame_stamp, finished or not; the window draws only
// when it takes a newer frame, so a released slot costs it nothing.
void release_slot(int32_t index) {
    std::lock_guard guard(frame_store_lock);
    if (frames.frame_store[index].state != frame_building) return;
    frames.latest_frame_stamp.store(frames.frame_store[index].stamp, std::memory_order_release);
    frames.frame_store[index].state = frame_free;
}

bool build_page_frame(software_frame* slot, const image_record* page) {
    if (page->screen_mode == 0) return build_text_frame(slot, page);
    if (page->bits_per_pixel == 32) return build_direct_frame(slot, page);
    return build_indexed_frame(slot, page);
}

} // namespace

void request_full_frame() {
    frames.frame_rebuild_request.store(1, std::memory_order_release);
    frame_sync.frame_cache_valid.store(0, std::memory_order_release);
}

void build_frame() {
    grant_pending_hold();
    if (hold_active(frame_sync.frame_build_hold)) {
        grant_pending_hold();
        return;
    }
    int32_t index = reserve_slot();
    if (index < 0) {
        alert_box("Software frame buffer: Failed to find available frame");
        return;
    }
    const image_record* page = pages.display_page;
    if (page && build_page_frame(&frames.frame_store[index], page))
        finish_slot(index);
    else
        release_slot(index);
    grant_pending_hold();
}
