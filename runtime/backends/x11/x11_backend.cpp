// The X11 backend's table of services.
#include "runtime/backends/x11/x11_backend.h"

#include "runtime/backends/x11/x11_session.h"

const platform::backend& x11_backend() {
    static const platform::backend services = {
        "x11",
        x11::message_box,
        x11::key_state,
        x11::lock_toggled,
        x11::window_host_preflight,
        x11::window_host_run,
        platform::posix_millisecond_clock,
        platform::posix_read_wall_clock,
        platform::posix_local_time_of_day_ms,
        platform::posix_process_exit,
    };
    return services;
}
