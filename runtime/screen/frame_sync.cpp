// The screen-change side of the frame builder's hold.
#include "runtime/screen/frame_sync.h"

#include "runtime/core/program_flags.h"

frame_sync_state frame_sync;

bool frame_builder_running() {
    return frame_sync.auto_display.load(std::memory_order_acquire) != 0 &&
           frame_sync.display_loop_started.load(std::memory_order_acquire) != 0;
}

// Without a running display loop there is no build to wait for; the request still keeps a
// loop that starts meanwhile from building (both sides are sequentially consistent, so one
// of them sees the other). An ending process has no builder left to grant the hold: the
// program thread parks instead of waiting for ever.
void frame_build_hold_acquire() {
    hold_request_if_idle(frame_sync.frame_build_hold);
    hold_wait_or_park(frame_sync.frame_build_hold, &frame_sync.display_loop_running);
}

void frame_build_hold_release() { hold_release(frame_sync.frame_build_hold); }
