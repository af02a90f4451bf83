// What the X11 backend shares between its parts: Xlib's thread support and error handlers,
// set up before any other Xlib call, and the program window that dialogs are transient for.
// Threads: any; every Xlib entry point of the backend calls x11_threads_init first.
#pragma once

#include <atomic>
#include <cstdint>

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
};
extern x11_session_state x11_session;
