// The timer thread: every millisecond, arms the timers whose interval has passed.
#include "runtime/core/events.h"
#include "runtime/core/hook.h"
#include "runtime/core/startup.h"
#include "runtime/platform/platform.h"

#include <cmath>

namespace {

bool hold_requested() {
    return timer_table_hold.load(std::memory_order_acquire) == 1;
}

void grant_requested_hold() {
    uint8_t requested = 1;
    timer_table_hold.compare_exchange_strong(requested, 2, std::memory_order_acq_rel);
}

// Arms one slot if its interval has passed.
void arm_slot(timer_event_record& record, double now) {
    if (record.in_use.load(std::memory_order_acquire) == 0 ||
        record.handler_id.load(std::memory_order_acquire) == 0 ||
        record.state.load(std::memory_order_acquire) == 0 ||
        record.pending.load(std::memory_order_acquire) != 0)
        return;
    double interval = record.interval.load(std::memory_order_acquire);
    double last = record.last.load(std::memory_order_acquire);
    if (!(now - last > interval)) return;
    if (last == 0) {
        // The first interval starts now; no event yet.
        record.last.store(now, std::memory_order_release);
        return;
    }
    last += interval;
    // After a long hold the schedule restarts from the present instead of catching up.
    if (std::fabs(now - last) >= interval) last = now;
    record.last.store(last, std::memory_order_release);
    record.pending.store(1, std::memory_order_release);
    hook_request.store(1, std::memory_order_release);
}

} // namespace

bool timer_pass(double now) {
    int32_t count = timer_slot_count.load(std::memory_order_acquire);
    timer_event_record* table = timer_event_table.load(std::memory_order_acquire);
    for (int32_t slot = 0; slot < count; ++slot) {
        arm_slot(table[slot], now);
        if (hold_requested()) return false;
    }
    return true;
}

void timer_thread() {
    for (;;) {
        bool interrupted = false;
        do {
            grant_requested_hold();
            interrupted = timer_table_hold.load(std::memory_order_acquire) == 0 &&
                          !timer_pass(static_cast<double>(millisecond_clock()) * 0.001);
        } while (interrupted);
        platform::sleep_ms(1);
        if (exit_in_progress.load(std::memory_order_acquire) != 0) {
            stopped_threads.fetch_or(2, std::memory_order_acq_rel);
            return;
        }
    }
}
