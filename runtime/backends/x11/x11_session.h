// What the X11 backend shares between its parts: Xlib's thread support and error handlers,
// set up before any other Xlib call, and the program window that dialogs are transient for.
// Threads: any; every Xlib entry point of the backend calls x11_threads_init first.
#pragma once

#include "runtime/platform/platform.h"

#include <atomic>
#include <cstdint>
#include <string>

// Switches on Xlib's locking and installs the error handlers once per process; later calls
// return at once.
void x11_threads_init();

// Protocol errors are reported on stderr once per kind and otherwise ignored; a lost
// connection ends the process with status 1. Called by x11_threads_init.
void x11_error_handlers_install();

// What the backend's parts share.
struct x11_session_state {
    // The program window's X id, 0 until the window exists. The window thread stores it
    // once the window is made; message boxes (any thread) read it; release/acquire.
    std::atomic<uint64_t> x11_program_window{0};
    // The display the window library opens: the argument of -display, nullptr for
    // $DISPLAY. Set by the preflight before any other thread starts, then only read.
    const char* display_name = nullptr;
};
extern x11_session_state x11_session;

// The display the window library takes from the command line: the argument after the last
// -display (it also takes the argument after -geometry, which is never a display). nullptr
// when none is given; `missing` is set when -display is the last argument.
const char* x11_display_argument(int argc, char** argv, bool* missing);

// The name the session's connections open: display_name, else $DISPLAY (nullptr when
// neither is set or both are empty).
const char* x11_display_shown();

// The backend's services, gathered into its table by x11_backend.cpp.
namespace x11 {
int message_box(const char* text, const char* caption, uint32_t style);
int key_state(platform::system_key key);
bool lock_toggled(platform::system_key key);
// Opens a connection to the session's display and keeps it as the key reader's; false,
// with the reason, when none can be opened, the server does not answer in time or it has
// no GLX.
bool display_available(std::string* reason);
int window_host_preflight(int argc, char** argv);
[[noreturn]] void window_host_run(int argc, char** argv);
} // namespace x11
