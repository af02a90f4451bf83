// The program window and the window manager: asking for the window's size (out of the
// maximised state first), noticing that a configure request has been answered, and
// noticing that a covered part of the window was uncovered (Expose), which a window
// manager that does not composite leaves for the program to draw again.
// A window manager answers every configure request, with the new geometry or, when it
// keeps the window as it is (a maximised or tiled window), with a synthetic
// ConfigureNotify; without one, the X server answers with a real one.
// Threads: window thread, except the event watcher, which runs inside Xlib with the
// display locked on whichever thread reads the connection and only records a serial.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Watches the window's configure and expose notifications on the window library's
// connection. Call once, on the window thread, after the window exists.
void window_manager_watch(Display* display, Window window);

// Asks the window manager to leave the maximised state, then asks for width x height at
// once: the window library sends its own request only after the display callback, which
// on a software GL driver first compiles and draws. Call after glutReshapeWindow, which
// leaves full screen first; the library's later request for the same size changes
// nothing. Returns the mark from which an answer counts.
uint64_t window_manager_request_size(int32_t width, int32_t height);

// True once a configure notification for the window (real or synthetic) was generated
// after the server had processed the request at mark.
bool window_manager_answered(uint64_t mark);

// Waits until the server has sent every configure notification it made so far: a window
// manager that grants a size and puts its own back in one go has then answered in full,
// before the window is drawn at the granted size. Window thread.
void window_manager_take_answers();

// True once if part of the window was uncovered since the last call. Window thread.
bool window_take_exposure();
