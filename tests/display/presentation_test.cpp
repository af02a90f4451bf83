/*
 * Tests the display runtime's presentation layer against the global presentation and frames state.
 * It checks where a frame lands in the window or on the screen (scale, bars, smoothing), how
 * Alt+Enter cycles the full-screen modes, when the window is asked for a new size, which scale a
 * window takes from the desktop, which frame a presentation draws, and the textured quad that
 * draws it. full_screen_cycle only records a request and raises frames.frame_rebuild_request;
 * plan_window carries the request out and holds it while a size request is unanswered, with
 * note_reshape and note_resize_answered feeding it the window's replies. Because all of this is
 * shared global state, every fixture resets it on entry and on exit.
 */
#include "runtime/base/module_state.h"
#include "runtime/display/frames.h"
#include "runtime/display/presentation.h"
#include "tests/display/frame_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test starts windowed in a 640 x 400 window with nothing pending.
class presentation_test : public ::testing::Test {
  protected:
    // Resetting on both sides keeps a failing test from passing a mode, a pending resize or a
    // rebuild request to the next test through the globals.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        reset_state(presentation);
        // frames is kept apart from presentation, so its rebuild flag, which full_screen_cycle
        // raises, has to be cleared separately.
        frames.frame_rebuild_request.store(0);
    }
    // Sets the mode directly, without full_screen_cycle or plan_window. The rows use 0 for
    // windowed, 1 for stretched and 2 for kept aspect, and smooth asks for filtering wherever the
    // frame is scaled.
    static void full_screen(int32_t mode, int32_t smooth) {
        presentation.full_screen_mode = mode;
        presentation.full_screen_smooth = smooth;
    }
};

// One table row: the frame size fw x fh, the window or screen size w x h, and the rectangle
// compute_destination_rectangle must return for them under the row's mode and smoothing.
struct rectangle_case {
    const char* name;
    int32_t mode, smooth;
    int32_t fw, fh, w, h;
    // bar_kind is 0 without bars, 1 for bars at the sides and 2 for bars above and below, as the
    // rows show.
    destination_rectangle expected;
};

// Worked aspect row: 640 x 480 on 1920 x 1080 scales by 1080 / 480 = 2.25, so the frame is 1440
// wide, with (1920 - 1440) / 2 = 240 columns of bar on each side, giving x1 240 and x2 1679. On
// 1280 x 1024 the width limits the scale to 2.0, and the expected height is 959 rows starting at
// y1 33. Windowed, the frame stays 1:1 at the top-left even when it runs past a 640 x 400 window,
// and a 0 x 0 window also leaves it 1:1. Smoothing follows the request only where the frame is
// scaled.
TEST_F(presentation_test, destination_rectangle_cases) {
    // clang-format off
    const rectangle_case cases[] = {
        {"text frame fills the start window", 0, 0, 640, 400, 640, 400,
         {0, 0, 639, 399, 640, 400, 1.0f, 1.0f, 0, 0}},
        {"equal sizes stay 1:1 and unsmoothed in full screen", 2, 1, 640, 480, 640, 480,
         {0, 0, 639, 479, 640, 480, 1.0f, 1.0f, 0, 0}},
        {"windowed frame not yet resized sits top-left", 0, 0, 640, 480, 640, 400,
         {0, 0, 639, 479, 640, 480, 1.0f, 1.0f, 0, 0}},
        {"stretched fills the screen", 1, 1, 640, 480, 1920, 1080,
         {0, 0, 1919, 1079, 1920, 1080, 3.0f, 2.25f, 0, 1}},
        {"aspect on a wide screen has side bars", 2, 0, 640, 480, 1920, 1080,
         {240, 0, 1679, 1079, 1440, 1080, 2.25f, 2.25f, 1, 0}},
        {"aspect on 5:4 has top and bottom bars", 2, 1, 640, 480, 1280, 1024,
         {0, 33, 1279, 991, 1280, 959, 2.0f, 959.0f / 480.0f, 2, 1}},
        {"aspect with equal aspects fills", 2, 0, 640, 480, 1024, 768,
         {0, 0, 1023, 767, 1024, 768, 1.6f, 1.6f, 0, 0}},
        {"empty window leaves the frame alone", 2, 0, 640, 480, 0, 0,
         {0, 0, 639, 479, 640, 480, 1.0f, 1.0f, 0, 0}},
    };
    // clang-format on
    for (const rectangle_case& c : cases) {
        // All rows share one test, so this names the failing row in gtest's output.
        SCOPED_TRACE(c.name);
        full_screen(c.mode, c.smooth);
        // x2 and y2 are inclusive, so a 640-wide frame at 1:1 ends at column 639, while width and
        // height are counts.
        const destination_rectangle d = compute_destination_rectangle(c.fw, c.fh, c.w, c.h);
        const destination_rectangle& e = c.expected;
        EXPECT_EQ(d.x1, e.x1);
        EXPECT_EQ(d.y1, e.y1);
        EXPECT_EQ(d.x2, e.x2);
        EXPECT_EQ(d.y2, e.y2);
        EXPECT_EQ(d.width, e.width);
        EXPECT_EQ(d.height, e.height);
        // The float comparisons allow a few units in the last place, which scales such as 959 /
        // 480 need.
        EXPECT_FLOAT_EQ(d.scale_x, e.scale_x);
        EXPECT_FLOAT_EQ(d.scale_y, e.scale_y);
        EXPECT_EQ(d.bar_kind, e.bar_kind);
        EXPECT_EQ(d.smooth, e.smooth);
    }
    // This is the 5:4 row again with smoothing off: the height stays 959 rows, and 959 / 480 is
    // about 1.99792 rather than 2.
    full_screen(2, 0);
    EXPECT_NEAR(compute_destination_rectangle(640, 480, 1280, 1024).scale_y, 1.9979f, 1e-4f);
}

// Frame and bars together must cover every window pixel exactly to the screen edges.
TEST_F(presentation_test, frame_and_bars_cover_the_screen) {
    // Only aspect mode is checked. The three screens give side bars (1920 x 1080 and 1366 x 768)
    // or bars above and below (1280 x 1024).
    struct screen {
        int32_t w, h;
    };
    for (const screen s : {screen{1920, 1080}, screen{1280, 1024}, screen{1366, 768}}) {
        SCOPED_TRACE(s.w);
        full_screen(2, 0);
        const destination_rectangle d = compute_destination_rectangle(640, 480, s.w, s.h);
        // Holds one flag per screen pixel in row-major order, set to 1 wherever a mapped part
        // lands.
        std::vector<int> covered(static_cast<size_t>(s.w) * static_cast<size_t>(s.h), 0);
        // The whole frame is mapped from frame pixels to screen pixels. bar_rectangles also gives
        // the bars in frame coordinates, so they go through the same mapping.
        std::vector<pixel_rectangle> parts{map_frame_rectangle(d, {0, 0, 639, 479})};
        pixel_rectangle bars[2];
        // bar_rectangles fills the array and returns how many entries it filled; with bars on two
        // sides it must fill exactly two.
        ASSERT_EQ(bar_rectangles(d, 640, 480, s.w, s.h, bars), 2);
        parts.push_back(map_frame_rectangle(d, bars[0]));
        parts.push_back(map_frame_rectangle(d, bars[1]));
        // Each part is clipped to the screen before marking, so a rectangle that runs past an edge
        // counts only where it is visible.
        for (const pixel_rectangle& r : parts)
            for (int32_t y = std::max(r.y1, 0); y <= std::min(r.y2, s.h - 1); ++y)
                for (int32_t x = std::max(r.x1, 0); x <= std::min(r.x2, s.w - 1); ++x)
                    covered[static_cast<size_t>(y) * static_cast<size_t>(s.w) +
                            static_cast<size_t>(x)] = 1;
        // A hole is a screen pixel that neither the frame nor a bar covers, and there must be
        // none.
        size_t holes = 0;
        for (const int c : covered)
            holes += c == 0 ? 1 : 0;
        EXPECT_EQ(holes, 0u);
        // Mapping the whole frame must reproduce the destination corners exactly, so
        // map_frame_rectangle and compute_destination_rectangle agree on rounding.
        EXPECT_EQ(parts[0].x1, d.x1);
        EXPECT_EQ(parts[0].y1, d.y1);
        EXPECT_EQ(parts[0].x2, d.x2);
        EXPECT_EQ(parts[0].y2, d.y2);
    }
}

// Six presses walk through windowed, stretched, stretched smoothed, aspect, aspect smoothed,
// windowed and stretched again. A press that only turns smoothing on sets smooth and leaves
// full_screen_request at -1, meaning no mode change. The move from aspect smoothed to windowed
// keeps smooth at 1, and the next press into stretched clears it.
TEST_F(presentation_test, full_screen_cycle_sequence) {
    struct step {
        int32_t request, smooth;
    };
    // Each press is followed by the presentation acting on the request.
    const step expected[] = {{1, 0}, {-1, 1}, {2, 0}, {-1, 1}, {0, 1}, {1, 0}};
    // These are the modes after plan_window has acted on each press: the request is copied into
    // full_screen_mode, or the mode is kept when the request was -1.
    const int32_t modes[] = {1, 1, 2, 2, 0, 1};
    // A pending resize holds full-screen requests back, so it is cleared here and again after each
    // plan.
    presentation.window_resize_pending = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        // Clearing the flag first shows that each press raises it on its own.
        frames.frame_rebuild_request.store(0);
        full_screen_cycle();
        EXPECT_EQ(presentation.full_screen_request, expected[i].request);
        EXPECT_EQ(presentation.full_screen_smooth, expected[i].smooth);
        EXPECT_EQ(frames.frame_rebuild_request.load(), 1);
        // Carries out the request, after which full_screen_request is back at -1.
        plan_window(640, 480, 0);
        // Returning to windowed asks for a resize and sets the pending flag, which would otherwise
        // hold the next press.
        presentation.window_resize_pending = 0;
        EXPECT_EQ(presentation.full_screen_mode, modes[i]);
        EXPECT_EQ(presentation.full_screen_request, -1);
    }
}

TEST_F(presentation_test, window_follows_the_frame_and_requests_wait_for_the_reshape) {
    // First 640 x 480 frame in the 640 x 400 start window: ask for the frame size.
    note_reshape(640, 400);
    // The window is 640 x 400 and the frame 640 x 480, so a resize is asked and stays pending
    // until the window reports back.
    window_plan plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.reshape, 1);
    EXPECT_EQ(plan.full_screen, 0);
    EXPECT_EQ(presentation.window_resize_pending, 1);

    // Alt+Enter before the reshape arrived waits.
    full_screen_cycle();
    // The press waits: the request stays 1, and no full-screen switch is planned while the resize
    // is pending.
    plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.reshape, 0);
    EXPECT_EQ(plan.full_screen, 0);
    EXPECT_EQ(presentation.full_screen_request, 1);

    // The window now has the frame's size, which ends the wait and asks for a redraw.
    note_reshape(640, 480);
    EXPECT_EQ(presentation.redraw_needed, 1);
    // The held request is carried out now: the mode becomes 1 and the plan asks the window to go
    // full screen.
    plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.full_screen, 1);
    EXPECT_EQ(presentation.full_screen_mode, 1);

    // In full screen the window size is the screen's and is left alone.
    note_reshape(1280, 1024);
    // In full screen, a window size that differs from the frame's draws no size request.
    plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.reshape, 0);
    EXPECT_EQ(plan.full_screen, 0);

    // Switching between full-screen modes does not call for full screen again.
    full_screen_cycle();
    // The first press only turns smoothing on and the second moves to aspect mode. The window is
    // already full screen, so no new switch is planned.
    full_screen_cycle();
    plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.full_screen, 0);
    EXPECT_EQ(presentation.full_screen_mode, 2);

    // Back to windowed: the window is asked for the frame size.
    full_screen_cycle();
    // The first press turns smoothing on and the second returns to windowed, which asks the window
    // for the frame's size again.
    full_screen_cycle();
    plan = plan_window(640, 480, 0);
    EXPECT_EQ(plan.reshape, 1);
    EXPECT_EQ(presentation.full_screen_mode, 0);
    EXPECT_EQ(presentation.window_resize_pending, 1);

    // A window dragged to 800 x 600 is asked back to the frame size, a second after the
    // last request.
    note_reshape(800, 600);
    // The last request was made at t 0, and at resize_repeat_ms after it a repeat is allowed for
    // the dragged window.
    plan = plan_window(640, 480, resize_repeat_ms);
    EXPECT_EQ(plan.reshape, 1);
}

// Steps of the window's life. p: present a fw x fh frame at t ms, expecting (reshape, full
// screen), and a request for the frame's size at the desktop scale; r: reshape to fw x fh;
// a: the window manager answered and kept the size; c: Alt+Enter; s: the desktop scale
// becomes fw.
struct window_step {
    // The operation letter from the legend above; any letter other than r, a, c or s is treated as
    // a presentation.
    char op;
    // A frame or window size; for s, fw carries the new desktop scale instead.
    int32_t fw, fh;
    // The time in milliseconds handed to plan_window; only presentations use it.
    int64_t t;
    // What the plan must return for a presentation; the other steps ignore these.
    int32_t reshape, full_screen;
};
struct window_scenario {
    const char* name;
    std::vector<window_step> steps;
};

// Resets the globals itself because one test runs several scenarios in a row, each from a fresh
// state. The local scale mirrors the last set_desktop_scale, so a size request can be checked as
// scale times the frame size.
void run_window_scenario(const window_scenario& sc) {
    SCOPED_TRACE(sc.name);
    reset_state(presentation);
    frames.frame_rebuild_request.store(0);
    // The desktop scale is 1 until an s step changes it, and at 1 a request equals the frame size.
    int32_t scale = 1;
    int index = 0;
    for (const window_step& st : sc.steps) {
        SCOPED_TRACE(index++);
        switch (st.op) {
        case 'r':
            note_reshape(st.fw, st.fh);
            break;
        case 'a':
            note_resize_answered();
            break;
        case 'c':
            full_screen_cycle();
            break;
        case 's':
            scale = st.fw;
            // A 0 x 0 fit area leaves the scale unlimited, as the scale test shows.
            set_desktop_scale(scale, 0, 0);
            break;
        // Every other letter, p in the tables, is a presentation of an fw x fh frame at time t.
        default: {
            const window_plan plan = plan_window(st.fw, st.fh, st.t);
            EXPECT_EQ(plan.reshape, st.reshape);
            EXPECT_EQ(plan.full_screen, st.full_screen);
            // The requested width and height are checked only when a resize is asked.
            if (plan.reshape != 0) {
                EXPECT_EQ(plan.width, scale * st.fw);
                EXPECT_EQ(plan.height, scale * st.fh);
            }
        }
        }
    }
}

// What the window is asked for while a window manager keeps it at another size (a
// maximised window) or answers nothing at all.
TEST_F(presentation_test, size_requests_are_made_once_and_none_holds_the_switch) {
    // A refused size is not asked again for the same sizes: in the first scenario the window stays
    // 1280 x 1005 and 640 x 480 is asked only at 0. A new frame size is asked at once (640 x 400
    // at 66), and a changed window is asked a second after the last request (at 1066). A press
    // made while a request is unanswered waits for the answer, or until resize_answer_limit_ms
    // after the request, here exactly 100 + resize_answer_limit_ms.
    const window_scenario scenarios[] = {
        {"refused and answered: asked once, the switch goes on",
         {{'r', 1280, 1005, 0, 0, 0},
          {'p', 640, 480, 0, 1, 0},
          {'p', 640, 480, 33, 0, 0},
          {'p', 640, 480, 66, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 99, 0, 0},
          {'a', 0, 0, 0, 0, 0},
          {'p', 640, 480, 132, 0, 1},
          {'p', 640, 480, 165, 0, 0}}},
        {"never answered: the switch goes on after the limit",
         {{'r', 1280, 1005, 0, 0, 0},
          {'p', 640, 480, 100, 1, 0},
          {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 100 + resize_answer_limit_ms - 1, 0, 0},
          {'p', 640, 480, 100 + resize_answer_limit_ms, 0, 1}}},
        {"a refused size is asked for again once the window or the frame changes",
         {{'r', 1280, 1005, 0, 0, 0},
          {'p', 640, 480, 0, 1, 0},
          {'a', 0, 0, 0, 0, 0},
          {'p', 640, 480, 33, 0, 0},
          {'p', 640, 400, 66, 1, 0},
          {'a', 0, 0, 0, 0, 0},
          {'r', 1280, 1000, 0, 0, 0},
          {'p', 640, 400, 1066, 1, 0},
          {'r', 640, 400, 0, 0, 0},
          {'p', 640, 400, 1099, 0, 0}}},
        {"a window that had the frame's size is asked again at every new difference, once a "
         "second",
         {{'r', 640, 480, 0, 0, 0},    {'p', 640, 480, 0, 0, 0},    {'r', 1280, 1005, 0, 0, 0},
          {'p', 640, 480, 1000, 1, 0}, {'r', 640, 480, 0, 0, 0},    {'p', 640, 480, 2000, 0, 0},
          {'r', 1280, 1005, 0, 0, 0},  {'p', 640, 480, 3000, 1, 0}, {'p', 640, 480, 4000, 0, 0},
          {'r', 640, 480, 0, 0, 0},    {'r', 1280, 1005, 0, 0, 0},  {'p', 640, 480, 5000, 1, 0},
          {'r', 640, 480, 0, 0, 0},    {'r', 900, 700, 0, 0, 0},    {'p', 640, 480, 6000, 1, 0},
          {'a', 0, 0, 0, 0, 0},        {'p', 640, 480, 7000, 0, 0}, {'r', 640, 480, 0, 0, 0},
          {'p', 640, 480, 7500, 0, 0}, {'r', 900, 700, 0, 0, 0},    {'p', 640, 480, 8500, 1, 0}}},
        {"a refused size is asked again once a frame had the window's size",
         {{'r', 640, 400, 0, 0, 0},
          {'p', 640, 480, 0, 1, 0},
          {'a', 0, 0, 0, 0, 0},
          {'p', 640, 480, 10, 0, 0},
          {'p', 640, 400, 20, 0, 0},
          {'p', 640, 480, 1000, 1, 0}}},
        {"leaving full screen asks once and the next press is not held",
         {{'r', 640, 480, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 0, 0, 1},
          {'r', 1280, 1024, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 10, 1, 0},
          {'p', 640, 480, 20, 0, 0},
          {'c', 0, 0, 0, 0, 0},
          {'a', 0, 0, 0, 0, 0},
          {'p', 640, 480, 30, 0, 1}}},
    };
    for (const window_scenario& sc : scenarios)
        run_window_scenario(sc);
}

TEST_F(presentation_test, window_scale_is_the_desktops_as_far_as_the_area_allows) {
    // desktop is the scale asked for and fit_w x fit_h the area the window must fit in; scale is
    // the result window_scale_for must give for an fw x fh frame.
    struct scale_case {
        const char* name;
        int32_t desktop, fit_w, fit_h, fw, fh;
        int32_t scale;
    };
    // The result is the largest scale, up to the desktop's, at which the scaled frame fits. At 4
    // on 1280 x 1024, scales 4 and 3 make the frame 2560 and 1920 wide, both too wide, while 2
    // gives 1280 x 960, which fits. 1280 x 959 is one row short of 960, so the result falls to 1,
    // and 1 is kept even where the frame does not fit at all.
    const scale_case cases[] = {
        {"scale 1", 1, 2560, 1600, 640, 480, 1},
        {"2 fits", 2, 2560, 1600, 640, 480, 2},
        {"3 fits", 3, 2560, 1600, 640, 480, 3},
        {"an unknown area limits nothing", 5, 0, 0, 640, 480, 5},
        {"4 on 1280 x 1024: the largest that fits", 4, 1280, 1024, 640, 480, 2},
        {"exactly the area fits", 2, 1280, 960, 640, 480, 2},
        {"one row short does not", 2, 1280, 959, 640, 480, 1},
        {"the text frame fits where the picture does not", 2, 1280, 900, 640, 400, 2},
        {"the picture on the same area", 2, 1280, 900, 640, 480, 1},
        {"a window larger than the area stays at 1", 1, 320, 200, 640, 480, 1},
    };
    for (const scale_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // A 0 x 0 area means the area is unknown and sets no limit.
        set_desktop_scale(c.desktop, c.fit_w, c.fit_h);
        EXPECT_EQ(window_scale_for(c.fw, c.fh), c.scale);
    }
}

// Windowed at scale s: every frame pixel an s x s block of one texel, unsmoothed; full
// screen as at scale 1.
TEST_F(presentation_test, a_scaled_window_shows_each_pixel_as_a_block) {
    for (const int32_t s : {2, 3, 4}) {
        SCOPED_TRACE(s);
        reset();
        // With no area limit, the window scale is s itself.
        set_desktop_scale(s, 0, 0);
        // Windowed with smoothing asked: the destination must still come out unsmoothed, so each
        // frame pixel stays one hard-edged block.
        full_screen(0, 1);
        const destination_rectangle d = compute_destination_rectangle(640, 480, 640, 480);
        EXPECT_EQ(d.x1, 0);
        EXPECT_EQ(d.y1, 0);
        EXPECT_EQ(d.x2, s * 640 - 1);
        EXPECT_EQ(d.y2, s * 480 - 1);
        EXPECT_EQ(d.smooth, 0);
        EXPECT_EQ(d.bar_kind, 0);
        for (int32_t x = 0; x < 640; ++x) {
            // Pixel x on row x % 480 walks a diagonal through every column, and each pixel must
            // map to the s x s block that starts at s times its coordinates. With s 3, pixel (5,
            // 5) covers 15..17 on both axes.
            const pixel_rectangle m = map_frame_rectangle(d, {x, x % 480, x, x % 480});
            ASSERT_EQ(m.x1, s * x);
            ASSERT_EQ(m.x2, s * x + s - 1);
            ASSERT_EQ(m.y1, s * (x % 480));
            ASSERT_EQ(m.y2, s * (x % 480) + s - 1);
        }
        // Nearest sampling at each window pixel's centre takes the texel of its block.
        const textured_quad q =
            make_textured_quad(d, {0, 0, 639, 479}, {0, 0, 639, 479}, 1024, 512);
        // Elements 0 and 10 hold the x of the first and last vertex, which are the quad's two
        // vertical edges, alongside the texture coordinates that go with them.
        const double x1 = q.positions[0], x2 = q.positions[10];
        const double s1 = q.texture_coordinates[0], s2 = q.texture_coordinates[10];
        for (int32_t px = 0; px < s * 640; ++px) {
            // Interpolates the texture coordinate linearly across the quad at the centre, px +
            // 0.5, of each window column.
            const double u = s1 + (px + 0.5 - x1) / (x2 - x1) * (s2 - s1);
            // Truncating u times the 1024-texel width must give the frame column px / s; with s 2,
            // window columns 6 and 7 both read texel 3.
            ASSERT_EQ(static_cast<int32_t>(u * 1024), px / s) << px;
        }
        // Full screen is as it was.
        full_screen(2, 0);
        // The desktop scale does not change full screen: aspect mode on 1920 x 1080 still gives
        // 2.25, with the frame starting at column 240.
        const destination_rectangle f = compute_destination_rectangle(640, 480, 1920, 1080);
        EXPECT_EQ(f.x1, 240);
        EXPECT_EQ(f.x2, 1679);
        EXPECT_FLOAT_EQ(f.scale_x, 2.25f);
    }
}

// start_window opens the window at the 640 x 400 text frame times the scale the area allows, and
// the scale is judged again for the 640 x 480 picture. In the last row, 1280 x 800 fits in 1280 x
// 900 at scale 2 but 1280 x 960 does not, so the picture asks for 640 x 480.
TEST_F(presentation_test, the_first_window_is_the_text_frame_at_the_scale) {
    struct start_case {
        const char* name;
        int32_t desktop, fit_w, fit_h;
        int32_t w, h;   // the first window
        int32_t pw, ph; // then asked for the picture
    };
    const start_case cases[] = {
        {"scale 1", 1, 1280, 1024, 640, 400, 640, 480},
        {"scale 2", 2, 2560, 1600, 1280, 800, 1280, 960},
        {"scale 4 on 1280 x 1024", 4, 1280, 1024, 1280, 800, 1280, 960},
        {"the text frame fits at 2, the picture only at 1", 2, 1280, 900, 1280, 800, 640, 480},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        set_desktop_scale(c.desktop, c.fit_w, c.fit_h);
        start_window(640, 400);
        EXPECT_EQ(presentation.window_width, c.w);
        EXPECT_EQ(presentation.window_height, c.h);
        note_reshape(c.w, c.h);
        // The window reports the size it was given, so the text frame needs no request.
        window_plan plan = plan_window(640, 400, 10);
        EXPECT_EQ(plan.reshape, 0);
        // The picture differs from the window, so the size is asked for at once, at the picture's
        // own scale.
        plan = plan_window(640, 480, 20);
        EXPECT_EQ(plan.reshape, 1);
        EXPECT_EQ(plan.width, c.pw);
        EXPECT_EQ(plan.height, c.ph);
    }
}

// A window manager that grants a size and puts its own back, and one that the user drives.
TEST_F(presentation_test, a_size_is_asked_at_most_once_a_second_and_not_after_three_undone) {
    // The manager's answer to each request: the size granted, then its own put back before
    // a presentation drew the window.
    const window_step grant = {'r', 640, 480, 0, 0, 0}, put_back = {'r', 800, 600, 0, 0, 0};
    // Three requests a second apart, each undone; the fourth is not made.
    const std::vector<window_step> three_undone = {{'r', 800, 600, 0, 0, 0},
                                                   {'p', 640, 480, 100, 1, 0},
                                                   grant,
                                                   put_back,
                                                   {'p', 640, 480, 120, 0, 0},
                                                   {'p', 640, 480, 1099, 0, 0},
                                                   {'p', 640, 480, 1100, 1, 0},
                                                   grant,
                                                   put_back,
                                                   {'p', 640, 480, 1500, 0, 0},
                                                   {'p', 640, 480, 2100, 1, 0},
                                                   grant,
                                                   put_back,
                                                   {'p', 640, 480, 3100, 0, 0}};
    // Appends further steps to the three undone requests. In that prefix the window starts at 800
    // x 600, and the requests at 100, 1100 and 2100 are each granted and then put back before a
    // presentation draws. The fourth request is not made at 3100, nor at 60000. A new frame size,
    // a new scale or a new full-screen mode asks again at once. A user's resize after a
    // presentation drew the window at the frame's size is answered every time, but at most once a
    // second: not at 1500 or 1999, only at 2000.
    auto then = [&](std::vector<window_step> rest) {
        std::vector<window_step> steps = three_undone;
        steps.insert(steps.end(), rest.begin(), rest.end());
        return steps;
    };
    // clang-format off
    const window_scenario scenarios[] = {
        {"asked once a second, three times, then no more", then({{'p', 640, 480, 60000, 0, 0}})},
        {"a new frame size is asked for at once, three times again",
         then({{'p', 640, 400, 3200, 1, 0}, {'r', 640, 400, 0, 0, 0}, put_back,
               {'p', 640, 400, 3300, 0, 0}, {'p', 640, 400, 4200, 1, 0}, {'r', 640, 400, 0, 0, 0},
               put_back, {'p', 640, 400, 5200, 1, 0}, {'r', 640, 400, 0, 0, 0}, put_back,
               {'p', 640, 400, 6200, 0, 0}})},
        {"a new scale is asked for at once",
         then({{'s', 2, 0, 0, 0, 0}, {'p', 640, 480, 3150, 1, 0}, {'r', 1280, 960, 0, 0, 0},
               put_back, {'p', 640, 480, 3200, 0, 0}, {'p', 640, 480, 4150, 1, 0}})},
        {"a new full-screen mode asks again",
         then({{'c', 0, 0, 0, 0, 0}, {'p', 640, 480, 3200, 0, 1}, {'r', 1280, 1024, 0, 0, 0},
               {'c', 0, 0, 0, 0, 0}, {'c', 0, 0, 0, 0, 0}, {'c', 0, 0, 0, 0, 0},
               {'c', 0, 0, 0, 0, 0}, {'p', 640, 480, 3300, 1, 0}, put_back,
               {'p', 640, 480, 4300, 1, 0}})},
        {"leaving full screen asks for the scaled size",
         {{'s', 2, 0, 0, 0, 0}, {'r', 1280, 960, 0, 0, 0}, {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 0, 0, 1}, {'r', 1280, 1024, 0, 0, 0}, {'c', 0, 0, 0, 0, 0},
          {'c', 0, 0, 0, 0, 0}, {'c', 0, 0, 0, 0, 0}, {'c', 0, 0, 0, 0, 0},
          {'p', 640, 480, 100, 1, 0}}},
        {"a user's resize after the window was drawn at its size is answered every time",
         {{'r', 640, 480, 0, 0, 0}, {'p', 640, 480, 0, 0, 0},
          {'r', 900, 700, 0, 0, 0}, {'p', 640, 480, 1000, 1, 0}, grant, {'p', 640, 480, 1020, 0, 0},
          {'r', 900, 700, 0, 0, 0}, {'p', 640, 480, 2000, 1, 0}, grant, {'p', 640, 480, 2020, 0, 0},
          {'r', 500, 300, 0, 0, 0}, {'p', 640, 480, 3000, 1, 0}, grant, {'p', 640, 480, 3020, 0, 0},
          {'r', 900, 700, 0, 0, 0}, {'p', 640, 480, 4000, 1, 0}, grant, {'p', 640, 480, 4020, 0, 0},
          {'r', 900, 700, 0, 0, 0}, {'p', 640, 480, 5000, 1, 0}}},
        {"a user's resize within a second of the last request waits for the second",
         {{'r', 640, 480, 0, 0, 0}, {'p', 640, 480, 0, 0, 0}, {'r', 900, 700, 0, 0, 0},
          {'p', 640, 480, 1000, 1, 0}, grant, {'p', 640, 480, 1020, 0, 0},
          {'r', 900, 700, 0, 0, 0}, {'p', 640, 480, 1500, 0, 0}, {'p', 640, 480, 1999, 0, 0},
          {'p', 640, 480, 2000, 1, 0}}},
    };
    // clang-format on
    for (const window_scenario& sc : scenarios)
        run_window_scenario(sc);
}

// The real frame store and builder on a small page, and presentations as the window host
// makes them: whether one draws, and which frame.
class presentation_choice_test : public frame_fixture {
  protected:
    // Builds the real frame store and builder on a 16 x 8 graphics page. The reshape to 16 x 8
    // gives the window the frame's size, so no size request interferes with the choices under
    // test.
    void SetUp() override {
        frame_fixture::SetUp();
        reset_state(presentation);
        page_ = make_graphics_page(16, 8, 8);
        show(page_.get());
        note_reshape(16, 8);
    }
    void TearDown() override {
        // Presentation state is cleared before the frame fixture tears down, the reverse of
        // SetUp's order.
        reset_state(presentation);
        frame_fixture::TearDown();
    }
    std::unique_ptr<test_page> page_;
};

// Each scenario string is read one letter at a time; spaces fall through to default and only group
// the steps for reading.
TEST_F(presentation_choice_test, only_a_change_of_the_picture_draws) {
    // Steps: d draws on the page and builds a frame; u builds with nothing changed (the
    // slot is released and the stamp advances); r reshape; c Alt+Enter; e part of the
    // window uncovered; P / p the pause key holds / frees the program. Presentations: -
    // draws nothing; = draws the frame shown before; + draws the newest frame built.
    struct scenario {
        const char* name;
        const char* steps;
    };
    const scenario scenarios[] = {
        {"at rest nothing is drawn, though every build advances the stamp", "d+ - u- u- -"},
        {"a new frame, a reshape and an uncovered window draw once each", "d+ r= - d+ - e= -"},
        {"a full-screen change draws, smoothing alone too", "d+ c= - c= - c= -"},
        {"frames built while paused are not shown; the end of the pause shows the newest "
         "although no frame follows",
         "d+ P d- d- d- - p+ u- -"},
        {"while paused an uncovered window gets its last picture back", "d+ P d- e= r= - p+ -"},
    };
    for (const scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        // Runs the fixture's teardown and setup by hand, so every scenario starts from a fresh
        // page, frame store and presentation.
        TearDown();
        SetUp();
        bool paused = false;
        bool exposed = false;
        uint64_t drawn = 0;  // stamp of the frame drawn last
        uint64_t newest = 0; // stamp of the frame built last
        const std::string steps = sc.steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps.substr(0, i + 1));
            switch (steps[i]) {
            case 'd': {
                // Changes the first pixel so the build has a new picture to make a frame from; the
                // slot it returns holds the newest stamp.
                page_store8(page_->pixels.data(), static_cast<uint8_t>(page_->pixels[0] + 1));
                const int32_t slot = build();
                ASSERT_GE(slot, 0);
                newest = frames.frame_store[slot].stamp;
                break;
            }
            case 'u':
                // With the rebuild request cleared and the page untouched, build returns a
                // negative slot, meaning there is no new frame to show.
                frames.frame_rebuild_request.store(0);
                ASSERT_LT(build(), 0);
                break;
            case 'r':
                note_reshape(16, 8);
                break;
            case 'c':
                full_screen_cycle();
                break;
            case 'e':
                exposed = true;
                break;
            case 'P':
            case 'p':
                paused = steps[i] == 'P';
                break;
            case '-':
            case '=':
            case '+': {
                // The window manager answers every size request at once.
                const presentation_plan plan = plan_presentation(paused, exposed, true, 0);
                // An uncovered window is reported to one presentation only.
                exposed = false;
                const presentation_choice c = plan.choice;
                // '=' and '+' both draw, but only '+' draws a frame not drawn before. Its stamp
                // must be the newest built, while '=' must repeat the stamp drawn last. The drawn
                // frame is 16 wide, at 1:1 in the 16 x 8 window.
                EXPECT_EQ(c.draw, steps[i] != '-' ? 1 : 0);
                EXPECT_EQ(c.is_new, steps[i] == '+' ? 1 : 0);
                if (c.draw == 0) break;
                ASSERT_GE(c.slot, 0);
                EXPECT_EQ(plan.pixels, frames.frame_store[c.slot].pixels);
                EXPECT_EQ(plan.destination.width, 16);
                const uint64_t stamp = frames.frame_store[c.slot].stamp;
                EXPECT_EQ(stamp, steps[i] == '+' ? newest : drawn);
                drawn = stamp;
                break;
            }
            default:
                break;
            }
        }
    }
}

// At the prompt no new frame comes: a size request that waited for the once-a-second limit
// is made all the same when it is due.
TEST_F(presentation_choice_test, a_request_that_waited_is_made_without_a_new_frame) {
    // One built frame serves the whole sequence, so every later draw comes from a reshape or from
    // a request made when due, not from a new frame.
    page_->pixels[0] = 1;
    ASSERT_GE(build(), 0);
    struct step {
        int32_t reshape_w, reshape_h; // a reshape first, unless 0
        int64_t t;
        int32_t draw, ask;
    };
    // At 100 the 20 x 10 window is asked for 16 x 8. At 500 the window differs again but is within
    // a second of that request, so the presentation only draws. Nothing happens at 600 or 1099. At
    // 1100, a second after the request, the request is made and the presentation draws without a
    // new frame.
    const step steps[] = {
        {0, 0, 0, 1, 0},   {20, 10, 100, 1, 1}, {16, 8, 120, 1, 0}, {20, 10, 500, 1, 0},
        {0, 0, 600, 0, 0}, {0, 0, 1099, 0, 0},  {0, 0, 1100, 1, 1}, {0, 0, 1200, 0, 0},
    };
    for (const step& st : steps) {
        SCOPED_TRACE(st.t);
        // A reshape alone is enough to make the next presentation draw.
        if (st.reshape_w != 0) note_reshape(st.reshape_w, st.reshape_h);
        const presentation_plan plan = plan_presentation(false, false, true, st.t);
        EXPECT_EQ(plan.choice.draw, st.draw);
        EXPECT_EQ(plan.window.reshape, st.ask);
        if (st.ask != 0) {
            EXPECT_EQ(plan.window.width, 16);
            EXPECT_EQ(plan.window.height, 8);
        }
    }
}

// The desktop's scale changes while the program waits at its prompt.
TEST_F(presentation_choice_test, a_new_scale_is_presented_without_a_new_frame) {
    page_->pixels[0] = 1;
    ASSERT_GE(build(), 0);
    // The first presentation shows the built frame, and a second with nothing changed draws
    // nothing.
    EXPECT_EQ(plan_presentation(false, false, true, 0).choice.draw, 1);
    EXPECT_EQ(plan_presentation(false, false, true, 10).choice.draw, 0);
    // Scale 2 with no area limit: the next presentation redraws, asks for 32 x 16 (twice the 16 x
    // 8 frame) and places the frame at that size.
    set_desktop_scale(2, 0, 0);
    const presentation_plan plan = plan_presentation(false, false, true, 20);
    EXPECT_EQ(plan.choice.draw, 1);
    EXPECT_EQ(plan.window.reshape, 1);
    EXPECT_EQ(plan.window.width, 32);
    EXPECT_EQ(plan.window.height, 16);
    EXPECT_EQ(plan.destination.width, 32);
    EXPECT_EQ(plan.destination.height, 16);
    // Once the new scale has been shown, nothing more is drawn.
    EXPECT_EQ(plan_presentation(false, false, true, 30).choice.draw, 0);
}

TEST_F(presentation_test, textured_quad_maps_and_mirrors) {
    full_screen(2, 0);
    const destination_rectangle d = compute_destination_rectangle(640, 480, 1920, 1080);
    // The whole frame in aspect mode on 1920 x 1080, with a texture exactly the frame's size.
    const textured_quad q = make_textured_quad(d, {0, 0, 639, 479}, {0, 0, 639, 479}, 640, 480);
    // Corners (X1, Y1) and (X2, Y2) are the first and last vertices.
    EXPECT_EQ(q.positions[0], 240);
    EXPECT_EQ(q.positions[1], 0);
    // Position edges lie one past the inclusive destination corners: 1679 + 1 = 1680 and 1079 + 1
    // = 1080.
    EXPECT_EQ(q.positions[10], 1680);
    EXPECT_EQ(q.positions[11], 1080);
    // Texture coordinates sit a hundredth of a texel inside each edge, 0.01 / 640 and 639.99 /
    // 640, rather than at 0 and 1.
    EXPECT_FLOAT_EQ(q.texture_coordinates[0], 0.01f / 640.0f);
    EXPECT_FLOAT_EQ(q.texture_coordinates[10], 639.99f / 640.0f);
    EXPECT_FLOAT_EQ(q.texture_coordinates[11], 479.99f / 480.0f);

    // A reversed destination lands on the same pixels with the texture reversed.
    const textured_quad m = make_textured_quad(d, {639, 0, 0, 479}, {0, 0, 639, 479}, 640, 480);
    // A destination with x1 above x2 mirrors the frame horizontally. The 12 position values, x
    // then y for six vertices, stay identical, only the horizontal texture coordinates swap ends,
    // and the vertical ones are unchanged.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.positions[i], q.positions[i]);
    EXPECT_FLOAT_EQ(m.texture_coordinates[0], 639.99f / 640.0f);
    EXPECT_FLOAT_EQ(m.texture_coordinates[10], 0.01f / 640.0f);
    EXPECT_FLOAT_EQ(m.texture_coordinates[1], q.texture_coordinates[1]);
}

} // namespace
