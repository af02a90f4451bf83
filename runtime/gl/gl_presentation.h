// The OpenGL side of a presentation: the context's start and the drawing of one plan, for
// any backend with a current GL context. What needs the window library (size requests,
// full screen, the buffer swap) the backend passes in.
// Threads: window thread only (its GL context is current there).
#pragma once

#include "runtime/display/presentation.h"

#include <cstdint>

// The window library's part of carrying out a plan.
struct gl_window_calls {
    void (*request_size)(int32_t width, int32_t height); // leave maximised, ask for this size
    void (*enter_full_screen)();
    void (*swap_buffers)();
};

// Once the window's GL context is current: the extension loader, the driver's
// capabilities, and no cached GL state.
void gl_startup();

// Carries out one presentation as planned: the size request and full-screen entry, the
// frame's texture, the bars, the swap. While paused the plan shows the frame the window
// showed before, so the window keeps its last picture.
void carry_out(const presentation_plan& plan, const gl_window_calls& window);
