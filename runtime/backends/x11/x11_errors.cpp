// Process-wide Xlib error handlers. They cover every connection of the process (the
// window library's, the OpenGL driver's, the message boxes' and the key reader's), and
// Xlib calls them on whichever thread meets the error. Xlib's own handlers call exit()
// there, which runs the window library's clean-up under the feet of the main thread.
#include "runtime/backends/x11/x11_session.h"
#include "runtime/platform/platform.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// Kinds of protocol error already reported: error code and request.
struct reported_kinds {
    std::mutex lock;
    static constexpr int capacity = 64;
    struct kind {
        int error_code, request_code, minor_code;
    };
    kind seen[capacity] = {};
    int count = 0;
};
reported_kinds reported;

// True the first time an error of this kind is seen.
bool first_of_kind(int error_code, int request_code, int minor_code) {
    const std::lock_guard<std::mutex> guard(reported.lock);
    for (int i = 0; i < reported.count; ++i) {
        const reported_kinds::kind& k = reported.seen[i];
        if (k.error_code == error_code && k.request_code == request_code &&
            k.minor_code == minor_code)
            return false;
    }
    if (reported.count == reported_kinds::capacity) return false;
    reported.seen[reported.count++] = {error_code, request_code, minor_code};
    return true;
}

// A refused request (a focus change on a window the window manager has not shown yet, a
// property on a window already gone) costs that request only: note it and go on.
int on_protocol_error(Display* display, XErrorEvent* error) {
    if (!first_of_kind(error->error_code, error->request_code, error->minor_code)) return 0;
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X11: ignored %s (request %d.%d)\n", text, error->request_code,
                 error->minor_code);
    return 0;
}

// The connection is gone (the X server ended or dropped us): nothing can be shown any
// more, so the process ends now, the way it does when no window can be had at start-up.
int on_connection_lost(Display*) {
    std::fputs("X11: the connection to the display was lost\n", stderr);
    platform::process_exit(1);
}

} // namespace

void x11_error_handlers_install() {
    XSetErrorHandler(on_protocol_error);
    XSetIOErrorHandler(on_connection_lost);
    // A write to a server that has gone raises SIGPIPE, which would kill the process before
    // Xlib reports the lost connection; ignored, the write fails and Xlib reports it.
    std::signal(SIGPIPE, SIG_IGN);
}
