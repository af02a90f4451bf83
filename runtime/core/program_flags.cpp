// The program-thread flags and the park.
#include "runtime/core/program_flags.h"

#include "runtime/platform/platform.h"

program_flags_state program_flags;

// fetch_or keeps the bit the other thread may already have set; notify_all wakes
// wait_for_stopped_threads, which may be blocked on the old value.
void note_stopped(uint32_t bit) {
    program_flags.stopped_threads.fetch_or(bit, std::memory_order_acq_rel);
    program_flags.stopped_threads.notify_all();
}

void wait_for_stopped_threads() {
    constexpr uint32_t both = stopped_program_parked | stopped_timer_ended;
    // Bits are only ever added, so the value goes from 0 through 1 or 2 to 3; a wait can return
    // early, so each wake reloads and compares with both again. Example: seen 1 after the park,
    // then the timer's 2 makes 3 and the loop ends.
    for (uint32_t seen = program_flags.stopped_threads.load(std::memory_order_acquire);
         seen != both; seen = program_flags.stopped_threads.load(std::memory_order_acquire))
        program_flags.stopped_threads.wait(seen, std::memory_order_acquire);
}

void park_program_thread() {
    note_stopped(stopped_program_parked);
    // The second loop keeps the thread asleep even after exit_in_progress is seen, until the
    // display loop ends the process.
    while (!exiting())
        platform::sleep_ms(16);
    // The display loop ends the process now.
    for (;;)
        platform::sleep_ms(16);
}

void hold_wait_or_park(hold_word& hold, const std::atomic<int32_t>* worker_running) {
    // Exiting is tested first so that no wait starts for a grant that will never come; an
    // abandoned wait parks as well.
    if (exiting() || hold_wait_for_grant(hold, worker_running) == hold_wait_result::abandoned)
        park_program_thread();
}

void reset_state(program_flags_state& state) {
    const program_flags_state start;
    const auto restore = [](auto& field, const auto& start_value) {
        field.store(start_value.load(std::memory_order_relaxed), std::memory_order_release);
    };
    restore(state.hook_request, start.hook_request);
    restore(state.program_paused, start.program_paused);
    restore(state.exit_in_progress, start.exit_in_progress);
    restore(state.stopped_threads, start.stopped_threads);
    restore(state.stop_request, start.stop_request);
    restore(state.close_request, start.close_request);
}
