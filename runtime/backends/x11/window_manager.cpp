// Size requests (leaving the maximised state through _NET_WM_STATE first), and the
// watchers: wire-event handlers that record the serial of every ConfigureNotify of the
// window and that an Expose came, and pass the events on unchanged.
#include "runtime/backends/x11/window_manager.h"

#include "runtime/backends/x11/event_intercept.h"

#include <atomic>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace {

// Set before the watcher is installed; the watcher only reads them.
struct watch_state {
    Display* display = nullptr;
    Window window = 0;
    Atom net_wm_state = None;
    Atom maximised_vertically = None;
    Atom maximised_horizontally = None;
    // Serial of the newest ConfigureNotify of the window; an event's serial is the last
    // request the server had processed when it generated the event.
    std::atomic<uint64_t> answered_serial{0};
    std::atomic<bool> exposed{false}; // an Expose of the window came; release/acquire
};
watch_state watch;

bool on_configure_notify(const XEvent& event) {
    if (event.xconfigure.window == watch.window) {
        const uint64_t serial = event.xconfigure.serial;
        uint64_t seen = watch.answered_serial.load(std::memory_order_relaxed);
        while (seen < serial && !watch.answered_serial.compare_exchange_weak(
                                    seen, serial, std::memory_order_release)) {
        }
    }
    return true;
}

bool on_expose(const XEvent& event) {
    if (event.xexpose.window == watch.window) watch.exposed.store(true, std::memory_order_release);
    return true;
}

} // namespace

void window_manager_watch(Display* display, Window window) {
    if (display == nullptr || watch.display != nullptr) return;
    watch.display = display;
    watch.window = window;
    watch.net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    watch.maximised_vertically = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    watch.maximised_horizontally = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    intercept_event(display, ConfigureNotify, on_configure_notify);
    intercept_event(display, Expose, on_expose);
}

uint64_t window_manager_request_size(int32_t width, int32_t height) {
    Display* d = watch.display;
    if (d == nullptr) return 0;
    XLockDisplay(d);
    const uint64_t mark = NextRequest(d);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = watch.window;
    event.xclient.message_type = watch.net_wm_state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0; // remove
    event.xclient.data.l[1] = static_cast<long>(watch.maximised_vertically);
    event.xclient.data.l[2] = static_cast<long>(watch.maximised_horizontally);
    event.xclient.data.l[3] = 1; // from an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XResizeWindow(d, watch.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XUnlockDisplay(d);
    XFlush(d);
    return mark;
}

bool window_manager_answered(uint64_t mark) {
    return watch.answered_serial.load(std::memory_order_acquire) >= mark;
}

void window_manager_take_answers() {
    if (watch.display != nullptr) XSync(watch.display, False);
}

bool window_take_exposure() { return watch.exposed.exchange(false, std::memory_order_acq_rel); }
