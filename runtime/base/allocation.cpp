// The allocation countdown: disarmed (0) in the program, so each allocation costs one load.
#include "runtime/base/allocation.h"

#include "runtime/testing/test_hooks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

// remaining steps down once per allocation, counted tallies the allocations seen while armed, and
// fired records that the chosen allocation failed.
struct countdown_state {
    std::atomic<int64_t> remaining{0}; // allocations until the failing one; 0 or less: off
    std::atomic<int64_t> counted{0};
    std::atomic<bool> fired{false};
};
countdown_state countdown;

// Armed with 3, the first two calls answer false and the third answers true, leaving remaining at
// 0. Later calls then stop at the first check without counting.
bool this_allocation_fails() {
    if (countdown.remaining.load(std::memory_order_acquire) <= 0) return false;
    countdown.counted.fetch_add(1, std::memory_order_acq_rel);
    if (countdown.remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
    countdown.fired.store(true, std::memory_order_release);
    return true;
}

} // namespace

void* runtime_malloc(size_t bytes) {
    return this_allocation_fails() ? nullptr : std::malloc(bytes);
}

void* runtime_calloc(size_t count, size_t size) {
    return this_allocation_fails() ? nullptr : std::calloc(count, size);
}

void* runtime_realloc(void* block, size_t bytes) {
    return this_allocation_fails() ? nullptr : std::realloc(block, bytes);
}

// remaining is stored last, with release, so a thread that sees the countdown armed also sees
// counted and fired reset; n of 0 or less leaves it off.
void fail_allocation_number(int64_t n) {
    countdown.counted.store(0, std::memory_order_release);
    countdown.fired.store(false, std::memory_order_release);
    countdown.remaining.store(n, std::memory_order_release);
}

bool allocation_failure_made() { return countdown.fired.load(std::memory_order_acquire); }

int64_t allocations_counted() { return countdown.counted.load(std::memory_order_acquire); }
