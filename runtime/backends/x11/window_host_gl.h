// The OpenGL window host: the window side of start-up and the presentation callbacks.
// Threads: window (main) thread only.
#pragma once

#include "runtime/input/key_adaptation.h"

#include <cstdint>

// What a test probe may change in the window host. Window thread only; the probe sets it
// before the event loop starts.
struct window_host_gl_state {
    // Where drained window messages go; nullptr: the keyboard's window_message_hook.
    key_target window_message_target = nullptr;
};
extern window_host_gl_state window_host_gl;

void redisplay_timer(int value);
void reshape_callback(int width, int height);
void display_callback();
