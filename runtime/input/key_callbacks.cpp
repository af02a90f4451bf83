// The window message hook: the close button and every key of the window system.
#include "runtime/core/hook.h"
#include "runtime/input/keyboard.h"

int32_t window_message_hook(int32_t type, int32_t a, int32_t b) {
    switch (type) {
    case window_message_close: // a request: the window stays
        hook.close_request.fetch_or(close_by_window, std::memory_order_acq_rel);
        return 0;
    case window_message_key:
        if (a == 0) return -1;
        if (b > 0)
            key_down(a);
        else
            key_up(a);
        return 0;
    default:
        return -1;
    }
}
