// The OpenGL window host: the window side of start-up and the presentation callbacks.
// Threads: window (main) thread only.
#pragma once

#include <cstdint>

// Where drained window messages go: the keyboard's window_message_hook, unless a test
// probe watches them.
extern void (*window_message_target)(int32_t type, int32_t a, int32_t b);

void redisplay_timer(int value);
void reshape_callback(int width, int height);
void display_callback();
