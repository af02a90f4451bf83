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
