// X11 services: Xlib thread support, the system key state and the window library's
// modifiers. Message boxes are in message_box_x11.cpp.
#include "runtime/platform/platform.h"
#include "runtime/platform/x11/x11_session.h"

#include <GL/freeglut.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <mutex>

std::atomic<uint64_t> x11_program_window{0};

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

// The key-state reader's own connection, so it never waits on the window thread's.
struct key_reader {
    std::mutex lock;
    Display* display = nullptr;
    bool opened = false; // an open was tried; a missing display is not retried
    KeyCode codes[key_count] = {};
    Atom indicators[key_count] = {};
};
key_reader reader;

int key_index(platform::system_key key) {
    return static_cast<int>(key);
}

void open_reader() {
    reader.opened = true;
    reader.display = XOpenDisplay(nullptr);
    if (reader.display == nullptr) return;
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
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &event, &error, &major, &minor)) return;
    reader.indicators[key_index(platform::system_key::scroll_lock)] =
        XInternAtom(d, "Scroll Lock", False);
    reader.indicators[key_index(platform::system_key::caps_lock)] =
        XInternAtom(d, "Caps Lock", False);
    reader.indicators[key_index(platform::system_key::num_lock)] =
        XInternAtom(d, "Num Lock", False);
}

// Lock state from the keyboard's indicator, or from the locked modifiers when the keymap
// has no such indicator.
bool lock_is_on(int index, KeySym keysym) {
    Display* d = reader.display;
    Bool on = False;
    int indicator = 0;
    if (reader.indicators[index] != None &&
        XkbGetNamedIndicator(d, reader.indicators[index], &indicator, &on, nullptr, nullptr))
        return on != False;
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success) return false;
    const unsigned mask =
        keysym == XK_Caps_Lock ? static_cast<unsigned>(LockMask) : XkbKeysymToModifiers(d, keysym);
    return mask != 0 && (state.locked_mods & mask) != 0;
}

} // namespace

namespace platform {

int key_state(system_key key) {
    x11_threads_init();
    const std::lock_guard<std::mutex> guard(reader.lock);
    if (!reader.opened) open_reader();
    if (reader.display == nullptr) return 0;
    const int index = key_index(key);
    if (index < 0 || index >= key_count) return 0;
    int state = 0;
    char keys[32] = {};
    XQueryKeymap(reader.display, keys);
    const KeyCode code = reader.codes[index];
    if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) state |= key_down;
    if (key == system_key::caps_lock && lock_is_on(index, XK_Caps_Lock))
        state |= key_toggled;
    else if (key == system_key::num_lock && lock_is_on(index, XK_Num_Lock))
        state |= key_toggled;
    else if (key == system_key::scroll_lock && lock_is_on(index, XK_Scroll_Lock))
        state |= key_toggled;
    return state;
}

// freeglut's modifier bits are the runtime's: 1 Shift, 2 Ctrl, 4 Alt.
int window_modifiers() {
    return glutGetModifiers() & (GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT);
}

} // namespace platform
