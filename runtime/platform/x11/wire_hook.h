// The window-message hook on the window library's display connection: catches the close
// button's WM_DELETE_WINDOW, the Pause key and Ctrl+Break before the library sees them
// (it would destroy the window, and it reports neither key) and queues them for the
// window thread.
// Threads: the hook runs inside Xlib with the display locked, on whichever thread reads
// that connection (the window thread, also inside the GL driver's own XSync); it only
// records into a lock-free queue and never calls Xlib. Install and drain on the window
// thread.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Hooks the connection's client-message and key events for window. Call once, after the
// window exists and before events are read for it.
void wire_hook_install(Display* display, Window window);

// Hands every queued message to deliver, oldest first: (1, 0, 0) for the close button,
// (2, code, 1 or 0) for a press or release of Pause (100019) or Break (100318).
// Returns how many were delivered.
int32_t wire_hook_drain(void (*deliver)(int32_t type, int32_t a, int32_t b));
