// Full-screen cycle; the destination rectangle comes with the presentation.
#include "runtime/display/presentation.h"

#include "runtime/display/frames.h"

int32_t full_screen_request = -1;
int32_t full_screen_mode = 0;
int32_t full_screen_smooth = 0;

void full_screen_cycle() {
    int32_t m = full_screen_request != -1 ? full_screen_request : full_screen_mode;
    int32_t s = full_screen_smooth;
    if (m == 2 && s == 1) {
        m = 0;
    } else if (s == 0 && m != 0) {
        s = 1;
    } else {
        m += 1;
        s = 0;
    }
    full_screen_smooth = s;
    if (m != full_screen_mode)
        full_screen_request = m;
    frame_rebuild_request.store(1, std::memory_order_release);
}
