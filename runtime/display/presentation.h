// Presentation state shared by the window side: the full-screen cycle and the
// destination rectangle. Pure logic, no window system; the OpenGL side is in gl/.
// Threads: window thread only (full_screen_cycle is called from the keyboard callback).
#pragma once

#include <cstdint>

extern int32_t full_screen_request; // -1 none, 0 windowed, 1 stretched, 2 aspect-preserving
extern int32_t full_screen_mode;
extern int32_t full_screen_smooth;

struct destination_rectangle {
    int32_t x1, y1, x2, y2;
    int32_t width, height;
    float scale_x, scale_y;
    int32_t bar_kind; // 0 none, 1 left and right, 2 top and bottom
    int32_t smooth;
};

// Alt+Enter: windowed, stretched, stretched smooth, aspect, aspect smooth, windowed, ...
void full_screen_cycle();
// Where a frame of fw x fh lands in a window of w x h in the current full-screen mode.
destination_rectangle compute_destination_rectangle(int32_t fw, int32_t fh, int32_t w, int32_t h);
