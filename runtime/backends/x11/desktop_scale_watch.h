// Reading the desktop's scale and the area the window must fit in from the X server, and
// following them while the program runs: the resource database (RESOURCE_MANAGER) and the
// work area (_NET_WORKAREA) on the root window, the XSETTINGS owner's settings, a new owner
// (its MANAGER message) and the screen's size. The values go to the presentation
// (set_desktop_scale); the choice among them is desktop_scale.h's.
// Threads: window thread, except the event watchers, which run inside Xlib with the
// display locked and only set a flag.
#pragma once

#include <X11/Xlib.h>

// Reads the scale on a connection of its own to the display the window library will open
// (x11_session.display_name, else DISPLAY) and gives it to the presentation. Call before the
// window exists; without a display the presentation keeps scale 1.
void desktop_scale_read_at_start();

// Watches the sources on the window library's connection and reads them again. Call once,
// on the window thread, after the window exists.
void desktop_scale_watch(Display* display);

// Reads the sources again when one of them changed since the last call. Window thread.
void desktop_scale_follow();
