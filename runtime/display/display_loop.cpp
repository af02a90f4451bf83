// The display loop: one pass every 16 ms or more (pacing.h); odd passes build a frame and
// advance the blink counter, even passes follow the lock keys. It alone ends the process normally.
#include "runtime/display/display_loop.h"

#include "runtime/core/program_flags.h"
#include "runtime/core/timer_events.h"
#include "runtime/display/frames.h"
#include "runtime/display/pacing.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/frame_sync.h"

display_loop_state display_flags;

bool display_loop_pass(display_pass_state* state) {
    if (program_flags.close_request.load(std::memory_order_acquire) != 0) return true;
    bios_clock_upkeep();
    platform::sleep_ms(display_pass_sleep_ms);
    platform::sleep_ms(display_retrace_sleep_ms);
    if (program_flags.stop_request.load(std::memory_order_acquire) != 0) return true;
    state->pass_toggle ^= 1;
    if (state->pass_toggle == 1) {
        if (frame_sync.auto_display.load(std::memory_order_acquire) != 0) build_frame();
        frames.blink_counter.fetch_add(1, std::memory_order_acq_rel);
    }
    if (state->pass_toggle == 0) lock_key_sync(runtime_lock_keys);
    return false;
}

// No files are ever open in this program, so there is nothing to close before the exit.
void display_exit_sequence() {
    program_flags.exit_in_progress.store(1, std::memory_order_release);
    // A program thread waiting for either hold wakes and parks: no grant will come.
    hold_abandon(frame_sync.frame_build_hold);
    hold_abandon(timer_events.timer_table_hold);
    program_flags.hook_request.store(1, std::memory_order_release);
    timer_thread_wake();
    wait_for_stopped_threads();
    platform::process_exit(0);
}

void display_loop() {
    // Sequentially consistent: pairs with the hold request of a screen change.
    frame_sync.display_loop_running.store(1);
    platform::set_normal_priority();
    display_pass_state state;
    while (!display_loop_pass(&state)) {
    }
    display_exit_sequence();
}
