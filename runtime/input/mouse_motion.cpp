// Raw mouse motion accumulator.
#include "runtime/input/mouse_motion.h"

#include <atomic>

namespace {

// 64-bit sums of 32-bit deltas; the two axes are separate atomics, not updated as one pair.
struct motion_state {
    std::atomic<int64_t> dx{0};
    std::atomic<int64_t> dy{0};
};
motion_state motion;

} // namespace

void mouse_motion_record(int32_t dx, int32_t dy) {
    motion.dx.fetch_add(dx, std::memory_order_relaxed);
    motion.dy.fetch_add(dy, std::memory_order_relaxed);
}

// exchange reads and zeroes each total at once; later motion waits for the next take.
mouse_motion_total mouse_motion_take() {
    return {motion.dx.exchange(0, std::memory_order_relaxed),
            motion.dy.exchange(0, std::memory_order_relaxed)};
}
