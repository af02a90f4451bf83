// The desktop's scale sources on the X server, read at start and again whenever the
// watchers (wire-event handlers on the window library's connection) saw one change.
#include "runtime/backends/x11/desktop_scale_watch.h"

#include "runtime/backends/x11/desktop_scale.h"
#include "runtime/backends/x11/event_intercept.h"
#include "runtime/backends/x11/x11_session.h"
#include "runtime/display/presentation.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct scale_atoms {
    Atom resource_manager = None;
    Atom work_area = None;
    Atom current_desktop = None;
    Atom xsettings_selection = None; // _XSETTINGS_S<screen>
    Atom xsettings_settings = None;
    Atom manager = None;
};

// Set before the watchers are installed, except owner and the flags, which the window
// thread and the watchers share.
struct scale_watch_state {
    Display* display = nullptr;
    Window root = 0;
    scale_atoms atoms;
    // The XSETTINGS owner whose settings are watched; 0: none. Written by the window
    // thread, read by the watchers.
    std::atomic<Window> owner{0};
    std::atomic<bool> changed{false};       // a source changed; release/acquire
    std::atomic<bool> owner_changed{false}; // the owner went or a new one came
};
scale_watch_state watch;

// One round trip for all of them.
scale_atoms intern_atoms(Display* d) {
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(d));
    const char* names[] = {"RESOURCE_MANAGER", "_NET_WORKAREA",       "_NET_CURRENT_DESKTOP",
                           selection.c_str(),  "_XSETTINGS_SETTINGS", "MANAGER"};
    constexpr int count = sizeof names / sizeof names[0];
    Atom atoms[count] = {};
    XInternAtoms(d, const_cast<char**>(names), count, False, atoms);
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
}

// A property's items (bytes for format 8, longs for format 32); empty when it is missing
// or of another type or format.
template <typename item>
std::vector<item> read_property(Display* d, Window w, Atom property, Atom type, int format) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    constexpr long longest = 1 << 20; // in 32-bit units
    std::vector<item> items;
    if (XGetWindowProperty(d, w, property, 0, longest, False, type, &actual_type, &actual_format,
                           &count, &remaining, &data) != Success)
        return items;
    if (data != nullptr && actual_type == type && actual_format == format) {
        const auto* first = reinterpret_cast<const item*>(data);
        items.assign(first, first + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

// Xft.dpi as the toolkits look it up in the resource database.
double resource_dpi_scale(Display* d, Window root, Atom resource_manager) {
    std::vector<char> text = read_property<char>(d, root, resource_manager, XA_STRING, 8);
    if (text.empty()) return 0;
    text.push_back(0);
    static const bool initialised = [] {
        XrmInitialize();
        return true;
    }();
    (void)initialised;
    const XrmDatabase database = XrmGetStringDatabase(text.data());
    if (database == nullptr) return 0;
    char* type = nullptr;
    XrmValue value{};
    double scale = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr)
        scale = dpi_scale_value(std::string(value.addr, strnlen(value.addr, value.size)).c_str());
    XrmDestroyDatabase(database);
    return scale;
}

int32_t xsettings_scale(Display* d, Window owner, Atom settings) {
    if (owner == 0) return 0;
    const std::vector<uint8_t> bytes = read_property<uint8_t>(d, owner, settings, settings, 8);
    return xsettings_scale_value(bytes.data(), bytes.size());
}

// The area a window may fill: the work area of the current desktop where the window
// manager publishes one, else the screen.
void fit_area(Display* d, Window root, const scale_atoms& atoms, int32_t* w, int32_t* h) {
    const std::vector<long> area = read_property<long>(d, root, atoms.work_area, XA_CARDINAL, 32);
    const std::vector<long> desktop =
        read_property<long>(d, root, atoms.current_desktop, XA_CARDINAL, 32);
    size_t index = 0;
    if (!desktop.empty() && desktop[0] >= 0 && static_cast<size_t>(desktop[0]) < area.size() / 4)
        index = static_cast<size_t>(desktop[0]) * 4;
    if (area.size() >= index + 4 && area[index + 2] > 0 && area[index + 3] > 0) {
        *w = static_cast<int32_t>(area[index + 2]);
        *h = static_cast<int32_t>(area[index + 3]);
        return;
    }
    Window ignored_root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(d, root, &ignored_root, &x, &y, &width, &height, &border, &depth) != 0) {
        *w = static_cast<int32_t>(width);
        *h = static_cast<int32_t>(height);
    }
}

// Every source read now, handed to the presentation.
void read_sources(Display* d, Window root, const scale_atoms& atoms, Window owner) {
    const int32_t scale = choose_desktop_scale(gdk_scale_value(std::getenv("GDK_SCALE")),
                                               xsettings_scale(d, owner, atoms.xsettings_settings),
                                               resource_dpi_scale(d, root, atoms.resource_manager));
    int32_t fit_width = 0, fit_height = 0;
    fit_area(d, root, atoms, &fit_width, &fit_height);
    set_desktop_scale(scale, fit_width, fit_height);
}

// Looks the XSETTINGS owner up and watches its settings and its end.
void follow_owner() {
    Display* d = watch.display;
    const Window owner = XGetSelectionOwner(d, watch.atoms.xsettings_selection);
    if (owner != None) XSelectInput(d, owner, PropertyChangeMask | StructureNotifyMask);
    watch.owner.store(owner, std::memory_order_release);
}

bool watched(Window w) {
    return w == watch.root || w == watch.owner.load(std::memory_order_acquire);
}

void note_change() { watch.changed.store(true, std::memory_order_release); }

// The events of the root window and of the owner are this watch's alone: dropped.
bool on_property(const XEvent& event) {
    const XPropertyEvent& e = event.xproperty;
    if (!watched(e.window)) return true;
    if (e.window == watch.root
            ? e.atom == watch.atoms.resource_manager || e.atom == watch.atoms.work_area ||
                  e.atom == watch.atoms.current_desktop
            : e.atom == watch.atoms.xsettings_settings)
        note_change();
    return false;
}

bool on_manager(const XEvent& event) {
    const XClientMessageEvent& e = event.xclient;
    if (e.window != watch.root) return true;
    if (e.message_type == watch.atoms.manager &&
        static_cast<Atom>(e.data.l[1]) == watch.atoms.xsettings_selection) {
        watch.owner_changed.store(true, std::memory_order_release);
        note_change();
    }
    return false;
}

bool on_destroy(const XEvent& event) {
    if (event.xdestroywindow.window != watch.owner.load(std::memory_order_acquire) ||
        event.xdestroywindow.window == 0)
        return true;
    watch.owner_changed.store(true, std::memory_order_release);
    note_change();
    return false;
}

// The screen's size changed.
bool on_root_configure(const XEvent& event) {
    if (event.xconfigure.window != watch.root) return true;
    note_change();
    return false;
}

} // namespace

void desktop_scale_read_at_start() {
    Display* d = XOpenDisplay(x11_session.display_name);
    if (d == nullptr) return;
    const scale_atoms atoms = intern_atoms(d);
    read_sources(d, DefaultRootWindow(d), atoms, XGetSelectionOwner(d, atoms.xsettings_selection));
    XCloseDisplay(d);
}

void desktop_scale_watch(Display* display) {
    if (display == nullptr || watch.display != nullptr) return;
    watch.display = display;
    watch.root = DefaultRootWindow(display);
    watch.atoms = intern_atoms(display);
    intercept_event(display, PropertyNotify, on_property);
    intercept_event(display, ClientMessage, on_manager);
    intercept_event(display, DestroyNotify, on_destroy);
    intercept_event(display, ConfigureNotify, on_root_configure);
    XWindowAttributes attributes{};
    const long mask = XGetWindowAttributes(display, watch.root, &attributes) != 0
                          ? attributes.your_event_mask
                          : NoEventMask;
    // The manager of a selection announces itself to the root window's structure watchers.
    XSelectInput(display, watch.root, mask | PropertyChangeMask | StructureNotifyMask);
    follow_owner();
    // Read after the watch is on, so that no change in between is missed.
    note_change();
    desktop_scale_follow();
}

void desktop_scale_follow() {
    if (!watch.changed.exchange(false, std::memory_order_acq_rel)) return;
    if (watch.owner_changed.exchange(false, std::memory_order_acq_rel)) follow_owner();
    read_sources(watch.display, watch.root, watch.atoms,
                 watch.owner.load(std::memory_order_acquire));
}
