// The event intercept on the window library's display connection: catches the close
// button's WM_DELETE_WINDOW and every key event of the window before the library sees
// them (it would destroy the window, and it reports keys by what they type, losing Shift+Tab,
// the keypad and releases whose keysym changed), and the keymap the server sends when the
// window gets the keyboard back. Queues them for the window thread, which turns keys into
// runtime key codes (runtime/input/key_adaptation.h).
// Threads: the intercept runs inside Xlib with the display locked, on whichever thread reads
// that connection (the window thread, also inside the GL driver's own XSync); it only
// records into a lock-free queue and never calls Xlib. Install and drain on the window
// thread.
#pragma once

#include "runtime/input/key_adaptation.h"

#include <X11/Xlib.h>

#include <cstdint>

// What the backend does with an event as Xlib converts it from the wire: false drops it, so
// the window library never sees it. Runs inside Xlib with the display locked: it must not
// call Xlib.
using wire_event_handler = bool (*)(const XEvent& event);
// Chains handler before whatever procedure the connection had for event_type; a type has up
// to two handlers, which all see its events. Window thread, before events of that type are
// read.
void intercept_event(Display* display, int event_type, wire_event_handler handler);

// Hooks the connection's client-message, key and keymap events for window, asks for the
// focus and keymap events, and makes auto-repeat send presses only. Call once, after the
// window exists and before events are read for it.
void intercept_install(Display* display, Window window);

// Handles every queued event, oldest first: hands deliver (window_message_close, 0, 0) for
// the close button and (window_message_key, code, 1 or 0) for every key press and release.
// Returns how many events were handled.
int32_t intercept_drain(key_target deliver);
