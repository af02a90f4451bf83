// Presentation state shared by the window side: the full-screen cycle, the window words,
// which frame a presentation shows and whether it draws at all, the destination rectangle
// and the geometry of drawing a frame into the window. Pure logic, no window system; the
// OpenGL side is in runtime/gl/.
// Threads: window thread only (full_screen_cycle is called from key_down on that thread);
// plan_presentation shares the frame store with the builder through frames.h.
#pragma once

#include <cstdint>

// The full-screen state and the window words of the presentation. Window thread only:
// the window callbacks, and full_screen_cycle from key_down on the same thread.
struct presentation_state {
    int32_t full_screen_request = -1; // -1 none, 0 windowed, 1 stretched, 2 aspect-preserving
    int32_t full_screen_mode = 0;     // the mode in effect, as full_screen_request
    int32_t full_screen_smooth = 0;   // 1: scaled frames are smoothed
    int32_t window_width = 640;       // client size from the last reshape
    int32_t window_height = 400;
    // The desktop's scale and the area a window may fill (0: unknown), as the backend
    // reads them; windowed, a frame is shown at the largest whole scale up to the
    // desktop's that fits the area.
    int32_t desktop_scale = 1;
    int32_t fit_width = 0;
    int32_t fit_height = 0;
    int32_t window_resize_pending = 1; // a size was requested and has not been answered
    int64_t resize_requested_ms = 0;   // when the last request was made (the start window's: 0)
    // The size the last request asked for (the start window's until then), whether a
    // presentation has drawn the window at that size since, and how many requests in a row
    // the window manager undid (the window left that size before it was drawn).
    int32_t requested_width = 640;
    int32_t requested_height = 400;
    int32_t request_held = 0;
    int32_t undone_requests = 0;
    // When a size that had to wait for the once-a-second limit is due; 0: none. Nothing
    // else may come to present then (the program waits at its prompt).
    int64_t ask_again_ms = 0;
    // Window size and the size asked for, when it was last asked for; a window manager that
    // kept the window as it was is not asked again until one of them changes. -1: none.
    int32_t asked_window_width = -1;
    int32_t asked_window_height = -1;
    int32_t asked_target_width = -1;
    int32_t asked_target_height = -1;
    // 1: the window's picture must be drawn again although no newer frame came: set by a
    // reshape, a full-screen change and an uncovered part of the window.
    int32_t redraw_needed = 0;
};
extern presentation_state presentation;

struct destination_rectangle {
    int32_t x1, y1, x2, y2;
    int32_t width, height;
    float scale_x, scale_y;
    int32_t bar_kind; // 0 none, 1 left and right, 2 top and bottom
    int32_t smooth;
};

// Inclusive pixel rectangle.
struct pixel_rectangle {
    int32_t x1, y1, x2, y2;
};

// Alt+Enter: windowed, stretched, stretched smooth, aspect, aspect smooth, windowed, ...
void full_screen_cycle();
// Where a frame of fw x fh lands in a window of w x h in the current full-screen mode;
// windowed, at the window scale, unsmoothed.
destination_rectangle compute_destination_rectangle(int32_t fw, int32_t fh, int32_t w, int32_t h);
// A rectangle in frame coordinates mapped into window pixels.
pixel_rectangle map_frame_rectangle(const destination_rectangle& d, pixel_rectangle r);
// The two bars beside an aspect-preserving frame of fw x fh in a w x h window, in frame
// coordinates. Returns how many there are (0 or 2).
int32_t bar_rectangles(const destination_rectangle& d, int32_t fw, int32_t fh, int32_t w, int32_t h,
                       pixel_rectangle bars[2]);

// What a presentation asks of the window library.
struct window_plan {
    int32_t reshape;       // leave the maximised state, ask for a window of width x height
                           // (and a redisplay)
    int32_t full_screen;   // enter full screen
    int32_t width, height; // the windowed size of the frame: scaled
};
// A size request counts as answered after this long even when nothing came back, so that
// a window manager that never answers cannot hold the full-screen switch.
constexpr int64_t resize_answer_limit_ms = 1000;
// The same size is asked for at most once in this time: a window manager that puts its own
// size back is not asked as fast as it answers.
constexpr int64_t resize_repeat_ms = 1000;
// After this many requests in a row that the window manager undid, the window is not asked
// again until the frame's size, the scale or the full-screen mode changes.
constexpr int32_t undone_requests_limit = 3;

// The desktop's scale (at least 1) and the area a window may fill (0: unknown); a change
// draws again, and the window follows at the next presentation.
void set_desktop_scale(int32_t scale, int32_t fit_width, int32_t fit_height);
// The windowed scale of a fw x fh frame: the desktop's, lowered until the scaled frame fits
// the area, at least 1.
int32_t window_scale_for(int32_t fw, int32_t fh);
// The window before the first frame: a fw x fh frame at its scale. Sets the window words;
// the window is made at window_width x window_height.
void start_window(int32_t fw, int32_t fh);
// The window follows a fw x fh frame and pending full-screen requests are acted on; updates
// the window words and the full-screen mode. now_ms: millisecond_clock.
window_plan plan_window(int32_t fw, int32_t fh, int64_t now_ms);
// A reshape arrived: w x h is the new client size.
void note_reshape(int32_t w, int32_t h);
// The window manager answered the pending size request and kept the window's size.
void note_resize_answered();

// What one presentation shows. A presentation that would show exactly what the window
// already shows draws nothing (no clear, no draw, no swap).
struct presentation_choice {
    int32_t slot;   // the frame to show; -1: none yet
    int32_t is_new; // 1: a newer frame was taken, its texture must be made
    int32_t draw;   // 1: draw and swap; 0: the window already shows this
};

// Everything one presentation does, decided here and carried out by the backend in one go.
struct presentation_plan {
    presentation_choice choice; // nothing else is done unless choice.draw
    const uint32_t* pixels;     // the frame's pixels (its texture is made when choice.is_new)
    int32_t frame_width, frame_height;
    window_plan window;                  // size request and full-screen entry
    int32_t window_width, window_height; // the client area to draw into
    destination_rectangle destination;
    int32_t bar_count; // black bars beside an aspect-preserving frame, in frame coordinates
    pixel_rectangle bars[2];
};
// The whole decision of one presentation. exposed: a covered part of the window was
// uncovered; resize_answered: the window manager answered the pending size request.
presentation_plan plan_presentation(bool paused, bool exposed, bool resize_answered,
                                    int64_t now_ms);

// Two triangles drawing source rectangle src of a tw x th texture onto frame rectangle dst
// (a reversed rectangle mirrors). Positions are window pixels, y downwards.
struct textured_quad {
    int32_t positions[12];
    float texture_coordinates[12];
};
textured_quad make_textured_quad(const destination_rectangle& d, pixel_rectangle dst,
                                 pixel_rectangle src, int32_t tw, int32_t th);
