// Event intercept: the events are recognised as Xlib converts them from the wire and
// queued there; the close request and the keys are dropped, so the window library never
// sees them.
#include "runtime/backends/x11/event_intercept.h"

#include "runtime/input/key_adaptation.h"

#include <X11/XKBlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

using wire_proc = Bool (*)(Display*, XEvent*, xEvent*);

// Handlers one event type can have: the parts of the backend that watch it.
constexpr size_t handlers_per_type = 2;

// The one table of wire-to-event procedures: per event type, the procedure Xlib had before
// and what this backend does with the converted event. Every handler sees the event; it is
// dropped when one of them says so.
struct wire_table {
    std::array<wire_proc, LASTEvent> previous{};
    std::array<std::array<wire_event_handler, handlers_per_type>, LASTEvent> handlers{};
};
wire_table wire;

template <int type> Bool on_wire(Display* display, XEvent* event, xEvent* wire_event) {
    const Bool keep = wire.previous[type](display, event, wire_event);
    if (!keep) return keep;
    bool pass = true;
    for (const wire_event_handler handler : wire.handlers[type])
        if (handler != nullptr && !handler(*event)) pass = false;
    return pass ? keep : False;
}

template <size_t... types>
constexpr std::array<wire_proc, sizeof...(types)> wire_procs(std::index_sequence<types...>) {
    return {on_wire<static_cast<int>(types)>...};
}
constexpr std::array<wire_proc, LASTEvent> procs_by_type =
    wire_procs(std::make_index_sequence<LASTEvent>{});

enum class event_kind : uint8_t { close, key, keymap };

struct intercepted_event {
    event_kind kind = event_kind::close;
    XKeyEvent key{};             // kind key
    std::array<char, 32> keys{}; // kind keymap: one bit per keycode
};

constexpr uint32_t queue_size = 256;

// Everything the hook reads is set before it is installed; the hook itself only touches
// the queue.
struct event_intercept_state {
    Display* display = nullptr;
    Window window = 0;
    Atom protocols = None;
    Atom delete_window = None;
    // Single producer (the hook, serialised by the display lock), single consumer.
    std::array<intercepted_event, queue_size> queue{};
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
};
event_intercept_state event_intercept;

// A full queue drops the event; the window thread drains it every few milliseconds.
void push(const intercepted_event& e) {
    const uint32_t h = event_intercept.head.load(std::memory_order_relaxed);
    if (h - event_intercept.tail.load(std::memory_order_acquire) >= queue_size) return;
    event_intercept.queue[h % queue_size] = e;
    event_intercept.head.store(h + 1, std::memory_order_release);
}

bool ours(const XEvent* event) { return event->xany.window == event_intercept.window; }

bool on_client_message(const XEvent& event) {
    if (!ours(&event) || event.xclient.message_type != event_intercept.protocols ||
        static_cast<Atom>(event.xclient.data.l[0]) != event_intercept.delete_window)
        return true;
    push({});
    return false;
}

bool on_key(const XEvent& event) {
    if (!ours(&event)) return true;
    intercepted_event e;
    e.kind = event_kind::key;
    e.key = event.xkey;
    push(e);
    return false;
}

// Sent after the window gets the keyboard (focus in, also at the end of a window manager's
// grab); only this window asks for it on this connection.
bool on_keymap(const XEvent& event) {
    intercepted_event e;
    e.kind = event_kind::keymap;
    std::memcpy(e.keys.data(), event.xkeymap.key_vector, e.keys.size());
    push(e);
    return true;
}

unsigned modifier_mask(Display* display, KeySym keysym, unsigned fallback) {
    const unsigned mask = XkbKeysymToModifiers(display, keysym);
    return mask != 0 ? mask : fallback;
}

// Alt and Num Lock are whichever modifiers the keymap gives them now: xmodmap, setxkbmap and
// the desktops' keyboard settings move them while the program runs. Xlib keeps its copy of
// the keymap fresh itself, so the look-up costs no round trip but after a change.
int modifiers_of(unsigned state) {
    int modifiers = 0;
    if ((state & ShiftMask) != 0) modifiers |= key_modifier_shift;
    if ((state & ControlMask) != 0) modifiers |= key_modifier_ctrl;
    if ((state & modifier_mask(event_intercept.display, XK_Alt_L, Mod1Mask)) != 0)
        modifiers |= key_modifier_alt;
    if ((state & modifier_mask(event_intercept.display, XK_Num_Lock, Mod2Mask)) != 0)
        modifiers |= key_modifier_num_lock;
    if ((state & LockMask) != 0) modifiers |= key_modifier_caps_lock;
    return modifiers;
}

void handle_key(XKeyEvent key, key_target deliver) {
    KeySym keysym = NoSymbol;
    char text[8]; // what the key types is decided by the keysym, not by Xlib's text
    // The layout group is in the state. Xlib refreshes its copy of the keymap itself, on
    // the XKB map and new-keyboard events it asks for, before the key after them.
    XLookupString(&key, text, sizeof text, &keysym, nullptr);
    adapted_key_event(static_cast<uint8_t>(key.keycode), static_cast<uint32_t>(keysym),
                      modifiers_of(key.state), key.type == KeyPress, deliver);
}

void handle_keymap(const std::array<char, 32>& keys, key_target deliver) {
    std::array<key_down_now, 256> down{};
    int32_t count = 0;
    // Keycodes 0 to 7 do not exist; their bits carry nothing.
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        if ((keys[keycode / 8] & (1 << (keycode % 8))) == 0) continue;
        const KeySym keysym =
            XkbKeycodeToKeysym(event_intercept.display, static_cast<KeyCode>(keycode), 0, 0);
        down[static_cast<size_t>(count++)] = {static_cast<uint8_t>(keycode),
                                              static_cast<uint32_t>(keysym)};
    }
    adapted_keys_down(down.data(), count, deliver);
}

} // namespace

void intercept_event(Display* display, int event_type, wire_event_handler handler) {
    if (display == nullptr || event_type < 0 || event_type >= LASTEvent) return;
    const auto type = static_cast<size_t>(event_type);
    auto& handlers = wire.handlers[type];
    const bool first = handlers[0] == nullptr;
    // Only the window thread reads this connection, and it is here, so no event can reach
    // the procedure before the previous one and the handler are stored.
    for (wire_event_handler& slot : handlers) {
        if (slot != nullptr) continue;
        slot = handler;
        break;
    }
    if (first) wire.previous[type] = XESetWireToEvent(display, event_type, procs_by_type[type]);
}

void intercept_install(Display* display, Window window) {
    if (display == nullptr || event_intercept.display != nullptr) return;
    event_intercept.display = display;
    event_intercept.window = window;
    event_intercept.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    event_intercept.delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // A held key repeats as presses alone, as the keyboard translation expects.
    Bool repeat_detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &repeat_detectable);
    intercept_event(display, ClientMessage, on_client_message);
    intercept_event(display, KeyPress, on_key);
    intercept_event(display, KeyRelease, on_key);
    intercept_event(display, KeymapNotify, on_keymap);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0)
        XSelectInput(display, window,
                     attributes.your_event_mask | FocusChangeMask | KeymapStateMask);
}

int32_t intercept_drain(key_target deliver) {
    int32_t count = 0;
    uint32_t t = event_intercept.tail.load(std::memory_order_relaxed);
    while (t != event_intercept.head.load(std::memory_order_acquire)) {
        const intercepted_event e = event_intercept.queue[t % queue_size];
        event_intercept.tail.store(++t, std::memory_order_release);
        switch (e.kind) {
        case event_kind::close:
            deliver(window_message_close, 0, 0);
            break;
        case event_kind::key:
            handle_key(e.key, deliver);
            break;
        case event_kind::keymap:
            handle_keymap(e.keys, deliver);
            break;
        }
        ++count;
    }
    return count;
}
