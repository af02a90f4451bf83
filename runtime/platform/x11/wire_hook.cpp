// Wire-to-event hook: the events are recognised as Xlib converts them from the wire and
// dropped there, so the window library never sees them.
#include "runtime/platform/x11/wire_hook.h"

#include "runtime/input/keyboard.h"

#include <X11/Xlibint.h>
#include <X11/keysym.h>

#include <array>
#include <atomic>

namespace {

using wire_proc = Bool (*)(Display*, XEvent*, xEvent*);

struct window_message {
    int32_t type, a, b;
};

constexpr uint32_t queue_size = 256;

// Everything the hook reads is set before it is installed; the hook itself only touches
// the queue and the pressed-key table.
struct hook_state {
    Display* display = nullptr;
    Window window = 0;
    Atom protocols = None;
    Atom delete_window = None;
    unsigned pause_code = 0;
    unsigned break_code = 0;
    unsigned scroll_lock_code = 0;
    wire_proc previous_client = nullptr;
    wire_proc previous_press = nullptr;
    wire_proc previous_release = nullptr;
    // Code decided at each key's press, so that its release reports the same key.
    std::array<std::atomic<int32_t>, 256> pressed{};
    // Single producer (the hook, serialised by the display lock), single consumer.
    std::array<window_message, queue_size> queue{};
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
};
hook_state hook;

// A full queue drops the message; the window thread drains it every few milliseconds.
void push(window_message m) {
    const uint32_t h = hook.head.load(std::memory_order_relaxed);
    if (h - hook.tail.load(std::memory_order_acquire) >= queue_size) return;
    hook.queue[h % queue_size] = m;
    hook.head.store(h + 1, std::memory_order_release);
}

bool ours(const XEvent* event) {
    return event->xany.window == hook.window;
}

Bool on_client_message(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = hook.previous_client(display, event, wire);
    if (!keep || !ours(event) || event->xclient.message_type != hook.protocols ||
        static_cast<Atom>(event->xclient.data.l[0]) != hook.delete_window)
        return keep;
    push({1, 0, 0});
    return False;
}

// Pause or Break for a pressed keycode, 0 for keys the window library handles.
int32_t key_code_for(unsigned keycode, bool ctrl) {
    if (keycode == 0) return 0;
    if (keycode == hook.break_code && hook.break_code != hook.pause_code) return key_break;
    if (keycode == hook.pause_code) return ctrl ? key_break : key_pause;
    if (keycode == hook.scroll_lock_code && ctrl) return key_break;
    return 0;
}

Bool on_key_press(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = hook.previous_press(display, event, wire);
    if (!keep || !ours(event) || event->xkey.keycode >= hook.pressed.size()) return keep;
    const int32_t code = key_code_for(event->xkey.keycode, (event->xkey.state & ControlMask) != 0);
    if (code == 0) return keep;
    hook.pressed[event->xkey.keycode].store(code, std::memory_order_relaxed);
    push({2, code, 1});
    return False;
}

Bool on_key_release(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = hook.previous_release(display, event, wire);
    if (!keep || !ours(event) || event->xkey.keycode >= hook.pressed.size()) return keep;
    const int32_t code = hook.pressed[event->xkey.keycode].exchange(0, std::memory_order_relaxed);
    if (code == 0) return keep;
    push({2, code, 0});
    return False;
}

} // namespace

void wire_hook_install(Display* display, Window window) {
    if (display == nullptr || hook.display != nullptr) return;
    hook.display = display;
    hook.window = window;
    hook.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    hook.delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    hook.pause_code = XKeysymToKeycode(display, XK_Pause);
    hook.break_code = XKeysymToKeycode(display, XK_Break);
    hook.scroll_lock_code = XKeysymToKeycode(display, XK_Scroll_Lock);
    // Only the window thread reads this connection, and it is here, so no event can reach
    // a hook before its previous procedure is stored.
    hook.previous_client = XESetWireToEvent(display, ClientMessage, on_client_message);
    hook.previous_press = XESetWireToEvent(display, KeyPress, on_key_press);
    hook.previous_release = XESetWireToEvent(display, KeyRelease, on_key_release);
}

int32_t wire_hook_drain(void (*deliver)(int32_t type, int32_t a, int32_t b)) {
    int32_t count = 0;
    uint32_t t = hook.tail.load(std::memory_order_relaxed);
    while (t != hook.head.load(std::memory_order_acquire)) {
        const window_message m = hook.queue[t % queue_size];
        hook.tail.store(++t, std::memory_order_release);
        deliver(m.type, m.a, m.b);
        ++count;
    }
    return count;
}
