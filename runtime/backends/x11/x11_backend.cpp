// The X11 backend's table of services.
#include "runtime/backends/x11/x11_backend.h"

#include "runtime/backends/x11/x11_session.h"

namespace x11 {

const platform::backend& backend() {
    // The initialiser order must follow platform::backend's member order. The table is built once,
    // on the first call, even with concurrent callers, and later calls return that same table.
    static const platform::backend services = {
        "x11",
        message_box,
        key_state,
        lock_toggled,
        window_host_preflight,
        window_host_run,
        platform::posix_millisecond_clock,
        platform::posix_read_wall_clock,
        platform::posix_local_time_of_day_ms,
        platform::posix_process_exit,
    };
    return services;
}

} // namespace x11
