// Drives the X11 backend for the end-to-end scripts, one action per run:
//   box <style> <caption> <text>  shows a message box and prints its answer
//   keystate                      prints the lock toggles as the runtime reads them
//   locks                         prints them again whenever the runtime's lock-key sync
//                                 would see them change (asked every 32 ms)
//   present [max texture side] [mipmaps-fail]
//                                 runs the window host on a fixed 640 x 480 frame, prints
//                                 every window message, and cycles full screen on Pause;
//                                 with a side, textures larger than that are refused as a
//                                 driver with that limit would (texture_size_limit.cpp);
//                                 with mipmaps-fail, GLU fails without touching GL
//                                 (mipmap_failure.cpp)
//   keys                          runs the window host on the same frame with the real
//                                 keyboard, and prints every key-hit code ("hit <code>",
//                                 negative for releases), every pair the key buffer takes
//                                 ("pair <character> <scan>") and every change of Insert
//                                 mode ("insert <0 or 1>")
//   close <window id>             sends the window manager's close request to a window
//   errors                        makes requests the server refuses (two alike, one other)
//                                 and prints "alive" when it has lived through them
//   waitsize <name> <w> <h>       prints "ready" and then, without polling, waits until a
//                                 top-level window of that name has that size; exits then
//   group <n>                     locks keyboard layout group n (0 is the first), as the
//                                 desktops' layout switchers do
//   sizes <window id>             prints "ready", then every size the window takes ("WxH"),
//                                 from its configure notifications: none is missed
//   cover <x> <y> <w> <h>         opens a white top-level window there, prints its id, and
//                                 keeps it until killed
//   dock <h>                      opens a panel h pixels high along the bottom of the screen,
//                                 which a window manager keeps out of its work area; prints
//                                 its id and keeps it until killed
//   firstsize <name>              prints "ready", then the size ("WxH") a top-level window
//                                 of that name had when it was created; exits then
//   insist <w> <h>                a stand-in for a window manager that insists on its own
//                                 size: maps every window at w x h, and answers every
//                                 configure request by granting it and putting w x h back at
//                                 once; prints "ready", then "request <WxH> <ms>" for each
//                                 request (milliseconds since it started)
#include "runtime/backends/x11/window_host_gl.h"
#include "runtime/backends/x11/x11_backend.h"
#include "runtime/backends/x11/x11_session.h"
#include "runtime/core/handle_list.h"
#include "runtime/display/frames.h"
#include "runtime/display/hardware_images.h"
#include "runtime/display/presentation.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"
#include "runtime/platform/platform.h"
#include "tests/backends/x11/mipmap_failure.h"
#include "tests/backends/x11/texture_size_limit.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int show_box(char** argv) {
    const auto style = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0));
    std::printf("%d\n", platform::message_box(argv[4], argv[3], style));
    return 0;
}

int print_key_state() {
    using platform::system_key;
    auto on = [](system_key k) { return platform::key_state(k) & platform::key_state_toggled; };
    std::printf("caps=%d num=%d scroll=%d\n", on(system_key::caps_lock), on(system_key::num_lock),
                on(system_key::scroll_lock));
    return 0;
}

[[noreturn]] void follow_locks() {
    using platform::system_key;
    std::string last;
    for (;;) {
        char now[64];
        std::snprintf(now, sizeof now, "caps=%d num=%d scroll=%d",
                      platform::lock_toggled(system_key::caps_lock),
                      platform::lock_toggled(system_key::num_lock),
                      platform::lock_toggled(system_key::scroll_lock));
        if (last != now) {
            std::printf("%s\n", now);
            std::fflush(stdout);
            last = now;
        }
        platform::sleep_ms(32);
    }
}

int32_t print_message(int32_t type, int32_t a, int32_t b) {
    std::printf("message %d %d %d\n", type, a, b);
    std::fflush(stdout);
    if (type == window_message_key && a == key_pause && b > 0) full_screen_cycle();
    return 0;
}

// Red left half, blue right half, green bottom 40 rows.
std::vector<uint32_t> frame_pixels;

[[noreturn]] void run_window_host(int argc, char** argv) {
    frame_pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frame_pixels[static_cast<size_t>(y * 640 + x)] = y >= 440  ? 0xFF00FF00u
                                                             : x < 320 ? 0xFFFF0000u
                                                                       : 0xFF0000FFu;
    frames.frame_store[0] =
        software_frame{frame_ready, 1, frame_pixels.data(), 640, 480, 640 * 480 * 4};
    frames.latest_frame_stamp.store(1);
    // Start-up's part that the window host needs.
    hardware_images.hardware_image_list =
        list_new_locked(static_cast<int32_t>(sizeof(hardware_image)));
    platform::window_host_run(argc, argv);
}

int present(int argc, char** argv) {
    window_host_gl.window_message_target = print_message;
    run_window_host(argc, argv);
}

// Reads the keyboard state and takes the key buffer's pairs as the program thread would,
// every 10 ms.
void watch_keys() {
    uint32_t read = 0;
    int insert_mode = 0;
    for (;;) {
        {
            std::lock_guard guard(keyboard_lock);
            for (; read != keyboard.key_hit_queue.write; read = (read + 1) % key_hit_queue_size)
                std::printf("hit %d\n", keyboard.key_hit_queue.entries[read].code);
            uint8_t character = 0, scan = 0;
            while (key_buffer_take(character, scan))
                std::printf("pair %d %d\n", character, scan);
            const int now = key_is_held(key_insert_mode_on);
            if (now != insert_mode) std::printf("insert %d\n", now);
            insert_mode = now;
        }
        std::fflush(stdout);
        platform::sleep_ms(10);
    }
}

int keys(int argc, char** argv) {
    std::thread(watch_keys).detach();
    run_window_host(argc, argv);
}

int send_close(char** argv) {
    x11_threads_init();
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, event.xclient.window, False, NoEventMask, &event);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

// The probe watches from here on: the script may act.
void say_ready(Display* d) {
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
}

bool named_with_size(Display* d, Window w, const char* name, int width, int height) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) == 0 || title == nullptr) return false;
    const bool named = std::strcmp(title, name) == 0;
    XFree(title);
    XWindowAttributes a{};
    return named && XGetWindowAttributes(d, w, &a) != 0 && a.width == width && a.height == height;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Event-driven, so that the measuring script takes no processor time from the program it
// times. A window is looked at when it appears and whenever its name or size changes.
int wait_for_size(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    XSetErrorHandler(ignore_errors); // a window may be gone before it is looked at
    const char* name = argv[2];
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    say_ready(d);
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
        Window w = 0;
        if (event.type == CreateNotify) {
            w = event.xcreatewindow.window;
            XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
        } else if (event.type == ConfigureNotify || event.type == PropertyNotify) {
            w = event.xany.window;
        }
        if (w != 0 && w != root && named_with_size(d, w, name, width, height)) return 0;
    }
}

int follow_sizes(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    XSelectInput(d, window, StructureNotifyMask);
    say_ready(d);
    int width = -1, height = -1;
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
        if (event.type == DestroyNotify) return 0;
        if (event.type != ConfigureNotify || event.xconfigure.window != window) continue;
        if (event.xconfigure.width == width && event.xconfigure.height == height) continue;
        width = event.xconfigure.width;
        height = event.xconfigure.height;
        std::printf("%dx%d\n", width, height);
        std::fflush(stdout);
    }
}

[[noreturn]] void cover(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) std::exit(1);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    const auto w = static_cast<unsigned>(std::atoi(argv[4]));
    const auto h = static_cast<unsigned>(std::atoi(argv[5]));
    const int screen = DefaultScreen(d);
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, w, h, 0,
                                              BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, window, "Cover");
    // Where it was asked to be, not where the window manager would place it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(w);
    hints.height = static_cast<int>(h);
    XSetWMNormalHints(d, window, &hints);
    XMapRaised(d, window);
    XSync(d, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
    }
}

// Event-driven like wait_for_size; a window is named after it is created, so its creation
// size is kept until the name is seen.
int first_size(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    say_ready(d);
    std::map<Window, std::pair<int, int>> created;
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
        Window w = 0;
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            w = event.xcreatewindow.window;
            created[w] = {event.xcreatewindow.width, event.xcreatewindow.height};
            XSelectInput(d, w, PropertyChangeMask);
        } else if (event.type == PropertyNotify) {
            w = event.xproperty.window;
        }
        const auto found = created.find(w);
        if (found == created.end()) continue;
        char* title = nullptr;
        if (XFetchName(d, w, &title) == 0 || title == nullptr) continue;
        const bool named = std::strcmp(title, argv[2]) == 0;
        XFree(title);
        if (!named) continue;
        std::printf("%dx%d\n", found->second.first, found->second.second);
        return 0;
    }
}

long milliseconds_since(const std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

[[noreturn]] void insist(char** argv) {
    const auto start = std::chrono::steady_clock::now();
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) std::exit(1);
    XSetErrorHandler(ignore_errors);
    const auto width = static_cast<unsigned>(std::atoi(argv[2]));
    const auto height = static_cast<unsigned>(std::atoi(argv[3]));
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    say_ready(d);
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
        if (event.type == MapRequest) {
            XResizeWindow(d, event.xmaprequest.window, width, height);
            XMapWindow(d, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = event.xconfigurerequest;
            std::printf("request %dx%d %ld\n", r.width, r.height, milliseconds_since(start));
            std::fflush(stdout);
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
            XResizeWindow(d, r.window, width, height);
        }
        XFlush(d);
    }
}

[[noreturn]] void dock(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) std::exit(1);
    const int screen = DefaultScreen(d);
    const int width = DisplayWidth(d, screen);
    const int height = std::atoi(argv[2]);
    const int top = DisplayHeight(d, screen) - height;
    const Window window = XCreateSimpleWindow(
        d, DefaultRootWindow(d), 0, top, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(d, screen), WhitePixel(d, screen));
    const Atom dock_type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock_type), 1);
    // Left, right, top, bottom; then the start and end of each side's edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(d, window);
    XSync(d, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(d, &event);
    }
}

int provoke_errors() {
    x11_threads_init();
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    const Window missing = 0x1;
    XMapWindow(d, missing);
    XMapWindow(d, missing);
    XSync(d, False);
    char* name = XGetAtomName(d, static_cast<Atom>(0x7FFFFFF));
    if (name != nullptr) XFree(name);
    XCloseDisplay(d);
    std::printf("alive\n");
    return 0;
}

int lock_group(char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    const bool locked =
        XkbLockGroup(d, XkbUseCoreKbd, static_cast<unsigned>(std::atoi(argv[2]))) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return locked ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    platform::use_backend(x11::backend());
    const char* action = argc > 1 ? argv[1] : "";
    if (std::strcmp(action, "box") == 0 && argc == 5) return show_box(argv);
    if (std::strcmp(action, "keystate") == 0) return print_key_state();
    if (std::strcmp(action, "locks") == 0) follow_locks();
    if (std::strcmp(action, "present") == 0 && argc <= 4) {
        if (argc >= 3) texture_size_limit = std::atoi(argv[2]);
        if (argc == 4) mipmap_failure = std::strcmp(argv[3], "mipmaps-fail") == 0;
        return present(1, argv);
    }
    if (std::strcmp(action, "keys") == 0) return keys(1, argv);
    if (std::strcmp(action, "close") == 0 && argc == 3) return send_close(argv);
    if (std::strcmp(action, "errors") == 0) return provoke_errors();
    if (std::strcmp(action, "waitsize") == 0 && argc == 5) return wait_for_size(argv);
    if (std::strcmp(action, "group") == 0 && argc == 3) return lock_group(argv);
    if (std::strcmp(action, "sizes") == 0 && argc == 3) return follow_sizes(argv);
    if (std::strcmp(action, "cover") == 0 && argc == 6) cover(argv);
    if (std::strcmp(action, "dock") == 0 && argc == 3) dock(argv);
    if (std::strcmp(action, "firstsize") == 0 && argc == 3) return first_size(argv);
    if (std::strcmp(action, "insist") == 0 && argc == 4) insist(argv);
    std::fprintf(stderr, "usage: x11_probe box|keystate|locks|present|keys|close|errors|waitsize|"
                         "group|sizes|cover|dock|firstsize|insist ...\n");
    return 2;
}
