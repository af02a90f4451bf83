// The timer thread: while a timer can fall due, every millisecond, arms the timers whose
// interval has passed; otherwise it blocks.
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"
#include "runtime/core/time_base.h"
#include "runtime/platform/platform.h"

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

// Wakes of the blocked timer thread, counted so that a wake between its look at the table
// and its wait is not lost.
std::mutex wake_lock;
std::condition_variable wake_signal;
uint64_t wake_count = 0; // under wake_lock

uint64_t wakes_so_far() {
    std::lock_guard<std::mutex> guard(wake_lock);
    return wake_count;
}

// Blocks while nothing can fall due, no hold is requested and the process is not ending.
void wait_for_work() {
    const uint64_t seen = wakes_so_far();
    if (exiting() || hold_active(timer_events.timer_table_hold) || timer_can_fall_due()) return;
    std::unique_lock<std::mutex> guard(wake_lock);
    wake_signal.wait(guard, [seen] { return wake_count != seen; });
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
    program_flags.hook_request.store(1, std::memory_order_release);
}

} // namespace

bool timer_can_fall_due() {
    int32_t count = timer_events.timer_slot_count.load(std::memory_order_acquire);
    timer_event_record* table = timer_events.timer_event_table.load(std::memory_order_acquire);
    for (int32_t slot = 0; slot < count; ++slot)
        if (table[slot].in_use.load(std::memory_order_acquire) != 0 &&
            table[slot].handler_id.load(std::memory_order_acquire) != 0 &&
            table[slot].state.load(std::memory_order_acquire) != 0)
            return true;
    return false;
}

void timer_thread_wake() {
    {
        std::lock_guard<std::mutex> guard(wake_lock);
        ++wake_count;
    }
    wake_signal.notify_all();
}

bool timer_pass(double now) {
    int32_t count = timer_events.timer_slot_count.load(std::memory_order_acquire);
    timer_event_record* table = timer_events.timer_event_table.load(std::memory_order_acquire);
    for (int32_t slot = 0; slot < count; ++slot) {
        arm_slot(table[slot], now);
        if (hold_is_requested(timer_events.timer_table_hold)) return false;
    }
    return true;
}

void timer_thread() {
    for (;;) {
        bool interrupted = false;
        do {
            hold_grant(timer_events.timer_table_hold);
            interrupted = !hold_active(timer_events.timer_table_hold) &&
                          !timer_pass(static_cast<double>(platform::millisecond_clock()) * 0.001);
        } while (interrupted);
        platform::sleep_ms(1);
        if (exiting()) {
            note_stopped(stopped_timer_ended);
            return;
        }
        wait_for_work();
    }
}
