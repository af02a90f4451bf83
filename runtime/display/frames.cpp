// Frame store state; building comes with the display pipeline.
#include "runtime/display/frames.h"

#include "runtime/platform/platform.h"

software_frame frame_store[3] = {};
std::mutex frame_store_lock;
uint64_t frame_counter = 1;
std::atomic<uint64_t> latest_frame_stamp{0};
int32_t frame_width = 0;
int32_t frame_height = 0;
std::atomic<int32_t> frame_build_hold{0};
std::atomic<int32_t> frame_cache_valid{0};
std::atomic<int32_t> frame_rebuild_request{0};
std::atomic<uint32_t> blink_counter{0};

void frame_build_hold_acquire() {
    int32_t idle = 0;
    frame_build_hold.compare_exchange_strong(idle, 1, std::memory_order_acq_rel);
    while (frame_build_hold.load(std::memory_order_acquire) != 2)
        platform::sleep_ms(0);
}

void frame_build_hold_release() { frame_build_hold.store(0, std::memory_order_release); }

// Placeholder until frame building lands: the display side of the hand-over.
int32_t frame_take_newest(bool* is_new) {
    const std::lock_guard<std::mutex> guard(frame_store_lock);
    int32_t shown = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (frame_store[i].state == frame_shown)
            shown = i;
    const uint64_t floor = shown >= 0 ? frame_store[shown].stamp : 0;
    int32_t best = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (frame_store[i].state == frame_ready && frame_store[i].stamp > floor &&
            (best < 0 || frame_store[i].stamp > frame_store[best].stamp))
            best = i;
    *is_new = best >= 0;
    if (best < 0)
        return shown;
    for (software_frame& slot : frame_store)
        if (slot.stamp < frame_store[best].stamp &&
            (slot.state == frame_ready || slot.state == frame_shown))
            slot.state = frame_free;
    frame_store[best].state = frame_shown;
    return best;
}
