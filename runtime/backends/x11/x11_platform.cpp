// X11 services: Xlib thread support, the display check and the system key state. Message
// boxes are in message_box_x11.cpp.
#include "runtime/backends/x11/x11_session.h"
#include "runtime/platform/platform.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

x11_session_state x11_session;

void x11_threads_init() {
    static const Status ready = [] {
        const Status locking = XInitThreads();
        x11_error_handlers_install();
        return locking;
    }();
    (void)ready;
}

namespace {

constexpr int key_count = 9;

// The key-state reader's own connection, so it never waits on the window thread's. A
// thread of its own sleeps on it until the keyboard's state or indicator events come and
// publishes the lock state they carry: reading a toggle is two loads, it never asks the
// server and never polls the connection.
struct key_reader {
    std::mutex lock; // opening and the key-map request
    Display* display = nullptr;
    bool opened = false; // an open was tried; a missing display is not retried
    // Set once the fields below are final (after an open was tried); release/acquire.
    std::atomic<bool> ready{false};
    int xkb_event = -1; // Xkb's event code, -1 without Xkb
    KeyCode codes[key_count] = {};
    int indicators[key_count] = {-1, -1, -1, -1, -1, -1, -1, -1, -1}; // of a lock; -1: none
    unsigned lock_masks[key_count] = {}; // locked modifier of a lock without an indicator
    // Written by the open and then by the watching thread alone; release/acquire.
    std::atomic<unsigned> indicator_state{0};
    std::atomic<unsigned> locked_mods{0};
};
key_reader reader;

int key_index(platform::system_key key) { return static_cast<int>(key); }

struct lock_indicator {
    platform::system_key key;
    const char* name;
};
constexpr lock_indicator lock_indicators[] = {
    {platform::system_key::scroll_lock, "Scroll Lock"},
    {platform::system_key::caps_lock, "Caps Lock"},
    {platform::system_key::num_lock, "Num Lock"},
};

bool is_lock(int index) {
    for (const lock_indicator& lock : lock_indicators)
        if (key_index(lock.key) == index) return true;
    return false;
}

// Sleeps on the reader's connection for good; only the state and indicator events of the
// locks are asked for on it. Blocking here leaves the connection to other threads: Xlib lets
// the display go while it waits.
[[noreturn]] void watch_lock_events(Display* d) {
    platform::name_thread("key-state");
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
        if (event.type != reader.xkb_event) continue;
        const auto* xkb = reinterpret_cast<const XkbEvent*>(&event);
        if (xkb->any.xkb_type == XkbStateNotify)
            reader.locked_mods.store(xkb->state.locked_mods, std::memory_order_release);
        else if (xkb->any.xkb_type == XkbIndicatorStateNotify)
            reader.indicator_state.store(xkb->indicators.state, std::memory_order_release);
    }
}

// Takes the connection (nullptr: no display), reads the key codes and lock state, and
// starts the thread that follows the lock state. The caller holds reader.lock.
void open_reader(Display* display) {
    reader.opened = true;
    reader.display = display;
    if (reader.display == nullptr) {
        reader.ready.store(true, std::memory_order_release);
        return;
    }
    Display* d = reader.display;
    const KeySym keysyms[key_count] = {XK_Shift_L,     XK_Shift_R,   XK_Control_L,
                                       XK_Control_R,   XK_Alt_L,     XK_Alt_R,
                                       XK_Scroll_Lock, XK_Caps_Lock, XK_Num_Lock};
    for (int i = 0; i < key_count; ++i)
        reader.codes[i] = XKeysymToKeycode(d, keysyms[i]);
    // Many layouts put AltGr on the right Alt key.
    const int alt_right = key_index(platform::system_key::alt_right);
    if (reader.codes[alt_right] == 0)
        reader.codes[alt_right] = XKeysymToKeycode(d, XK_ISO_Level3_Shift);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &reader.xkb_event, &error, &major, &minor)) {
        reader.xkb_event = -1;
        reader.ready.store(true, std::memory_order_release);
        return;
    }
    // Events first, then the state: a change in between comes as an event after it, and
    // each event carries the whole state.
    XkbSelectEventDetails(d, XkbUseCoreKbd, XkbStateNotify, XkbModifierLockMask,
                          XkbModifierLockMask);
    XkbSelectEventDetails(d, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);
    for (const lock_indicator& lock : lock_indicators) {
        const int i = key_index(lock.key);
        int indicator = -1;
        if (!XkbGetNamedIndicator(d, XInternAtom(d, lock.name, False), &indicator, nullptr, nullptr,
                                  nullptr))
            indicator = -1;
        reader.indicators[i] = indicator;
        reader.lock_masks[i] = lock.key == platform::system_key::caps_lock
                                   ? static_cast<unsigned>(LockMask)
                                   : XkbKeysymToModifiers(d, keysyms[i]);
    }
    unsigned indicator_state = 0;
    XkbGetIndicatorState(d, XkbUseCoreKbd, &indicator_state);
    reader.indicator_state.store(indicator_state, std::memory_order_release);
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) == Success)
        reader.locked_mods.store(state.locked_mods, std::memory_order_release);
    reader.ready.store(true, std::memory_order_release);
    std::thread(watch_lock_events, d).detach();
}

// Lock state from the keyboard's indicator, or from the locked modifiers when the keymap
// has no such indicator. After the open.
bool lock_is_on(int index) {
    if (reader.indicators[index] >= 0)
        return ((reader.indicator_state.load(std::memory_order_acquire) >>
                 reader.indicators[index]) &
                1u) != 0;
    return reader.lock_masks[index] != 0 &&
           (reader.locked_mods.load(std::memory_order_acquire) & reader.lock_masks[index]) != 0;
}

// The reader's connection, opened on first use; nullptr without a display. The caller holds
// reader.lock.
Display* reader_display() {
    x11_threads_init();
    if (!reader.opened) open_reader(XOpenDisplay(x11_session.display_name));
    return reader.display;
}

// The display check's connection becomes the reader's: closing it could make a server with
// no other client reset, and the window's connection would then wait for the reset or fail.
void adopt_reader_display(Display* display) {
    const std::lock_guard<std::mutex> guard(reader.lock);
    if (reader.opened)
        XCloseDisplay(display);
    else
        open_reader(display);
}

} // namespace

const char* x11_display_shown() {
    const char* name = x11_session.display_name;
    if (name == nullptr || *name == 0) name = std::getenv("DISPLAY");
    return name != nullptr && *name != 0 ? name : nullptr;
}

namespace x11 {

using platform::key_state_down;
using platform::key_state_toggled;
using platform::system_key;

int key_state(system_key key) {
    const int index = key_index(key);
    if (index < 0 || index >= key_count) return 0;
    const std::lock_guard<std::mutex> guard(reader.lock);
    Display* d = reader_display();
    if (d == nullptr) return 0;
    int state = 0;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    const KeyCode code = reader.codes[index];
    if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) state |= key_state_down;
    if (is_lock(index) && lock_is_on(index)) state |= key_state_toggled;
    return state;
}

bool display_available(std::string* reason) {
    x11_threads_init();
    const char* name = x11_display_shown();
    if (name == nullptr) {
        *reason = "no X display: DISPLAY is not set";
        return false;
    }
    // A server that takes the connection and never answers must not hang the start, so
    // the open runs on a thread of its own that is left behind if it takes too long.
    struct attempt {
        std::mutex lock;
        std::condition_variable done;
        int opened = -1; // -1 still trying, 0 failed, 1 opened
        bool given_up = false;
        Display* display = nullptr;
    };
    auto shared = std::make_shared<attempt>();
    std::thread([shared, opened_name = std::string(name)] {
        Display* display = XOpenDisplay(opened_name.c_str());
        std::unique_lock<std::mutex> guard(shared->lock);
        if (shared->given_up) {
            guard.unlock();
            if (display != nullptr) XCloseDisplay(display);
            return;
        }
        shared->display = display;
        shared->opened = display != nullptr ? 1 : 0;
        shared->done.notify_all();
    }).detach();
    constexpr int answer_seconds = 10;
    std::unique_lock<std::mutex> lock(shared->lock);
    shared->done.wait_for(lock, std::chrono::seconds(answer_seconds),
                          [&] { return shared->opened >= 0; });
    const std::string quoted = std::string("\"") + name + "\"";
    if (shared->opened < 0) {
        shared->given_up = true;
        *reason = "the X display " + quoted + " did not answer within " +
                  std::to_string(answer_seconds) + " s";
        return false;
    }
    if (shared->opened == 0) {
        *reason = "cannot open the X display " + quoted;
        return false;
    }
    Display* display = shared->display;
    lock.unlock();
    // Without GLX freeglut would end the process with its own message once the window opens.
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &event, &error)) {
        XCloseDisplay(display);
        *reason = "the X display " + quoted + " has no OpenGL (GLX extension)";
        return false;
    }
    adopt_reader_display(display);
    return true;
}

bool lock_toggled(system_key key) {
    const int index = key_index(key);
    if (!is_lock(index)) return false;
    if (!reader.ready.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> guard(reader.lock);
        if (reader_display() == nullptr) return false;
    }
    return reader.display != nullptr && lock_is_on(index);
}

} // namespace x11
