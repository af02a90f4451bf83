/*
 * Tests plot_point and set_window, mostly on the 640x480 one-byte renderer screen and partly on
 * 32-bit images. The areas covered are the window scale and offset, rounding and clipping of
 * points, view ports and windows laid over them, refused calls, alpha blending, and the blend
 * lookup tables. lit_pixels lists every non-zero pixel, so each case proves that exactly the
 * expected pixel changed. pixel reads a single byte and is only meaningful on one-byte pages.
 */
#include "screen_fixture.h"

#include "runtime/screen/plot.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_value = std::numeric_limits<float>::infinity();

// Indexes one byte per pixel, so it is only right for one-byte pages.
uint8_t pixel(int x, int y) { return pages.write_page->pixels[y * pages.write_page->width + x]; }

// Every pixel that differs from zero, as y * width + x.
std::vector<int> lit_pixels() {
    std::vector<int> lit;
    for (int i = 0; i < pages.write_page->width * pages.write_page->height; ++i)
        if (pages.write_page->pixels[i]) lit.push_back(i);
    return lit;
}
} // namespace

TEST_F(screen_test, renderer_window_worked_numbers) {
    make_renderer_screen();
    // Worked numbers: the x scale is 639 / (1.0 - -2.5) = 182.571. The y scale is -479 / 3 =
    // -159.667, negative because y grows upward. An x of -2.5 lands on 0, giving offset_x = 2.5 *
    // 182.571 = 456.43. A y of 1.5 lands on 0, giving offset_y = 239.5. The window's y corners
    // come out top first. The cursor is the centre pixel (320, 240) mapped back, for example (320
    // - 456.43) / 182.571 = -0.7473.
    set_window(-2.5f, -1.5f, 1.0f, 1.5f, window_passed_corners);
    ASSERT_EQ(error(), 0u);
    const graphics_state_block& g = pages.write_page->graphics;
    EXPECT_EQ(g.scale_x, 182.57142639160156f);
    EXPECT_EQ(g.scale_y, -159.6666717529297f);
    EXPECT_EQ(g.offset_x, 456.4285583496094f);
    EXPECT_EQ(g.offset_y, 239.5f);
    EXPECT_EQ(g.window_x1, -2.5f);
    EXPECT_EQ(g.window_y1, 1.5f);
    EXPECT_EQ(g.window_x2, 1.0f);
    EXPECT_EQ(g.window_y2, -1.5f);
    EXPECT_EQ(g.coordinate_mode, coordinates_window);
    EXPECT_EQ(g.graphics_x, -0.747261286f);
    EXPECT_EQ(g.graphics_y, -0.00313152396f);
}

TEST_F(screen_test, renderer_window_sample_mappings) {
    struct mapping {
        float x, y;
        int px, py; // -1: not stored
    };
    // Rounding is to nearest with halves to even. For example, 0.0 maps to x 456.43, which gives
    // 456, and y 239.5 gives 240. An x of 1.01 maps to 640.8 and -2.503 to -0.55, and both fall
    // outside the image.
    const mapping cases[] = {
        {-2.5f, -1.5f, 0, 479}, {1.0f, 1.5f, 639, 0},    {0.0f, 0.0f, 456, 240},
        {1.01f, 0.0f, -1, -1},  {-2.503f, 0.0f, -1, -1}, {0.0f, 1.51f, -1, -1},
    };
    make_renderer_screen();
    set_window(-2.5f, -1.5f, 1.0f, 1.5f, window_passed_corners);
    for (const mapping& c : cases) {
        std::memset(pages.write_page->pixels, 0, 640 * 480);
        // 1031 is stored in the one-byte pixel as its low byte, 7, while draw_colour keeps the
        // full value.
        plot_point(c.x, c.y, 1031, point_passed_colour);
        std::vector<int> expected;
        if (c.px >= 0) expected.push_back(c.py * 640 + c.px);
        EXPECT_EQ(lit_pixels(), expected) << c.x << ", " << c.y;
        if (c.px >= 0) {
            EXPECT_EQ(pixel(c.px, c.py), 7);
        }
        // The graphics cursor moves to the point even when the point is clipped.
        EXPECT_EQ(pages.write_page->graphics.graphics_x, c.x);
        EXPECT_EQ(pages.write_page->draw_colour, 1031u);
    }
}

TEST_F(screen_test, plotting_in_pixel_coordinates) {
    struct point {
        float x, y;
        uint32_t colour, passed;
        int px, py; // -1: not stored
        uint8_t stored;
    };
    const uint32_t given = point_passed_colour;
    // The same round-half-even rule applies: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0, -0.6 gives
    // -1, and 639.5 gives 640, which is clipped. Colours keep their low byte, so 300 stores 44.
    // With no colour passed, the page's draw colour, 15, is used.
    const point cases[] = {
        {2.5f, 0.5f, 1, given, 2, 0, 1},      {3.5f, 1.5f, 1, given, 4, 2, 1},
        {-0.5f, 0, 1, given, 0, 0, 1},        {-0.6f, 0, 1, given, -1, -1, 0},
        {639.5f, 0, 1, given, -1, -1, 0},     {0, 479.5f, 1, given, -1, -1, 0},
        {300, 7, 300, given, 300, 7, 44},     {5, 5, 0, 0, 5, 5, 15},
        {6, 6, 0xFFFFFFFF, given, 6, 6, 255},
    };
    make_renderer_screen();
    for (const point& c : cases) {
        std::memset(pages.write_page->pixels, 0, 640 * 480);
        plot_point(c.x, c.y, c.colour, c.passed);
        std::vector<int> expected;
        if (c.px >= 0) expected.push_back(c.py * 640 + c.px);
        EXPECT_EQ(lit_pixels(), expected) << c.x << ", " << c.y;
        if (c.px >= 0) {
            EXPECT_EQ(pixel(c.px, c.py), c.stored) << c.x << ", " << c.y;
        }
    }
    EXPECT_EQ(pages.write_page->draw_colour, 0xFFFFFFFFu);
    EXPECT_EQ(error(), 0u);
}

TEST_F(screen_test, relative_and_background_plots) {
    make_renderer_screen();
    pages.write_page->background_colour = 9;
    plot_point(10, 10, 3, point_passed_colour);
    // A relative point is added to the cursor, so (10, 10) + (5, -2) gives (15, 8).
    plot_point(5, -2, 4, point_passed_relative | point_passed_colour);
    EXPECT_EQ(pixel(15, 8), 4);
    // plot_point_background plots in the page's background colour and makes that colour the draw
    // colour.
    plot_point_background(20, 20, 0, 0);
    EXPECT_EQ(pixel(20, 20), 9);
    EXPECT_EQ(pages.write_page->draw_colour, 9u);
}

// Coordinates far outside the image must not wrap to a pixel inside it, nor write past it.
TEST_F(screen_test, huge_and_nan_coordinates_store_nothing) {
    // Values past the 32-bit integer range, infinities and NaN. A cast that truncated 4294967296 +
    // 1024 would land on x 1024, inside the image, so each of these must store nothing.
    const float cases[][2] = {
        {4294967296.0f, 0},  {0, 4294967296.0f}, {4294967296.0f + 1024, 2},
        {-4294967296.0f, 5}, {1e30f, 1e30f},     {-1e30f, 0},
        {nan_value, 0},      {0, nan_value},     {inf_value, 0},
        {0, -inf_value},     {2147483648.0f, 1}, {-2147483648.0f, 1},
        {9.3e18f, 0},        {-9.3e18f, 0},      {3.4e38f, -3.4e38f},
    };
    make_renderer_screen();
    for (const auto& c : cases) {
        plot_point(c[0], c[1], 77, point_passed_colour);
        EXPECT_TRUE(lit_pixels().empty()) << c[0] << ", " << c[1];
    }
    // Through the window mapping too, and with view offsets that would shift a wrapped value.
    set_window(-2.5f, -1.5f, 1.0f, 1.5f, window_passed_corners);
    for (const auto& c : cases) {
        plot_point(c[0], c[1], 77, point_passed_colour);
        EXPECT_TRUE(lit_pixels().empty()) << c[0] << ", " << c[1];
    }
    graphics_state_block& g = pages.write_page->graphics;
    set_window(0, 0, 0, 0, 0);
    g.coordinate_mode = coordinates_view_port;
    // A view offset of -100 would shift a wrapped coordinate back into the 10-to-20 port.
    g.view_offset_x = -100;
    g.view_x1 = 10;
    g.view_x2 = 20;
    for (const auto& c : cases) {
        plot_point(c[0], c[1], 77, point_passed_colour);
        EXPECT_TRUE(lit_pixels().empty()) << c[0] << ", " << c[1];
    }
    EXPECT_EQ(error(), 0u);
}

namespace {
// A 100x50 view port at (100, 100) on the write page, its origin at the port.
graphics_state_block& set_view_port_100_100() {
    // The port covers x 100 to 199 and y 100 to 149, and the offsets put point (0, 0) at its
    // top-left pixel.
    graphics_state_block& g = pages.write_page->graphics;
    g.coordinate_mode = coordinates_view_port;
    g.view_x1 = 100;
    g.view_y1 = 100;
    g.view_x2 = 199;
    g.view_y2 = 149;
    g.view_offset_x = 100;
    g.view_offset_y = 100;
    return g;
}
} // namespace

TEST_F(screen_test, view_port_clips_and_offsets) {
    make_renderer_screen();
    set_view_port_100_100();
    // (0, 0) lands on (100, 100) and (99, 49) on (199, 149). Each of the other three points lies
    // one pixel outside the port.
    plot_point(0, 0, 1, point_passed_colour);
    plot_point(99, 49, 2, point_passed_colour);
    plot_point(100, 0, 3, point_passed_colour);
    plot_point(-1, 0, 4, point_passed_colour);
    plot_point(0, 50, 5, point_passed_colour);
    EXPECT_EQ(lit_pixels(), (std::vector<int>{100 * 640 + 100, 149 * 640 + 199}));
}

// A window laid over a view port spans the port, not the image: its corners land on the
// port's corners (y upward), points beyond it are clipped, and clearing the window leaves
// the port in force with the cursor where it was in pixels.
TEST_F(screen_test, set_window_on_a_view_port) {
    make_renderer_screen();
    graphics_state_block& g = set_view_port_100_100();
    set_window(0, 0, 10, 5, window_passed_corners);
    ASSERT_EQ(error(), 0u);
    EXPECT_EQ(g.coordinate_mode, coordinates_window);
    // The scale is taken from the port's size, not the image's: 99 / 10 = 9.9 and -49 / 5 = -9.8.
    // offset_y = 49 puts y = 0 on the port's row 49, which the port offset moves to row 149.
    EXPECT_EQ(g.scale_x, 9.9f);
    EXPECT_EQ(g.scale_y, -9.8f);
    EXPECT_EQ(g.offset_y, 49.0f);
    plot_point(0, 0, 1, point_passed_colour);      // bottom-left of the port
    plot_point(10, 5, 2, point_passed_colour);     // top-right
    // 10.1 * 9.9 = 99.99, which rounds to 100, past the port's last column. -0.11 * -9.8 + 49 =
    // 50.08, which rounds to 50, past its last row.
    plot_point(10.1f, 5, 3, point_passed_colour);  // one pixel right of the port
    plot_point(0, -0.11f, 4, point_passed_colour); // one pixel below
    EXPECT_EQ(lit_pixels(), (std::vector<int>{100 * 640 + 199, 149 * 640 + 100}));

    set_window(0, 0, 0, 0, 0);
    EXPECT_EQ(g.coordinate_mode, coordinates_view_port) << "the view port stays";
    EXPECT_EQ(g.scale_x, 1.0f);
    // After the window is cleared, the cursor holds the last point's port-relative pixel position,
    // taken from the point plotted at (0, -0.11).
    EXPECT_EQ(g.graphics_x, static_cast<float>(0 * 9.9f + 0.0f));
    EXPECT_EQ(g.graphics_y, static_cast<float>(-0.11f * -9.8f + 49.0f));
}

TEST_F(screen_test, set_window_refusals_keep_the_window) {
    struct bad_window {
        float x1, y1, x2, y2;
        uint32_t passed;
    };
    const uint32_t corners = window_passed_corners;
    const uint32_t screen = window_passed_screen_orientation; // without the corners
    // The cases are a zero-width window, a zero-height window, all-zero corners with the corners
    // flag set, and the screen-orientation flag without the corners flag, which is refused even
    // when the corners are valid. Every case raises 5 and leaves the graphics block byte for byte
    // as it was.
    const bad_window cases[] = {{1, 0, 1, 5, corners},
                                {0, 2, 5, 2, corners},
                                {0, 0, 0, 0, corners},
                                {0, 0, 0, 0, screen},
                                {-1, -1, 1, 1, screen}};
    make_renderer_screen();
    set_window(-2.5f, -1.5f, 1.0f, 1.5f, window_passed_corners);
    const graphics_state_block before = pages.write_page->graphics;
    for (const bad_window& c : cases) {
        errors.pending_error.store(0);
        set_window(c.x1, c.y1, c.x2, c.y2, c.passed);
        EXPECT_EQ(error(), 5u);
        EXPECT_EQ(std::memcmp(&before, &pages.write_page->graphics, sizeof before), 0);
    }
}

TEST_F(screen_test, text_surfaces_refuse_windows_and_points) {
    // Before make_renderer_screen the write page is the start-up text surface. Windows and points
    // are refused there with 5, and neither the cursor nor text memory changes.
    const uint8_t before = conventional_memory[text_screen_memory];
    set_window(0, 0, 10, 10, window_passed_corners);
    EXPECT_EQ(error(), 5u);
    errors.pending_error.store(0);
    plot_point(0, 0, 65, point_passed_colour);
    EXPECT_EQ(error(), 5u);
    EXPECT_EQ(pages.write_page->graphics.graphics_x, 0.0f);
    EXPECT_EQ(conventional_memory[text_screen_memory], before);
}

TEST_F(screen_test, window_cleared_again) {
    make_renderer_screen();
    set_window(-2.5f, -1.5f, 1.0f, 1.5f, window_passed_corners);
    plot_point(0, 0, 1, point_passed_colour); // cursor at pixel (456.428558, 239.5)
    set_window(0, 0, 0, 0, 0);
    const graphics_state_block& g = pages.write_page->graphics;
    EXPECT_EQ(g.coordinate_mode, coordinates_pixels);
    EXPECT_EQ(g.scale_x, 1.0f);
    EXPECT_EQ(g.offset_y, 0.0f);
    // Clearing the window restores the identity mapping, with window_x2 at width - 1.
    EXPECT_EQ(g.window_x2, 639.0f);
    EXPECT_EQ(g.graphics_x, 456.4285583496094f);
    EXPECT_EQ(g.graphics_y, 239.5f);
}

TEST_F(screen_test, screen_orientation_window) {
    make_renderer_screen();
    // A window exactly the size of the screen, in screen orientation, is the identity mapping, so
    // the page stays in pixel mode with the cursor at the centre.
    set_window(0, 0, 639, 479, window_passed_corners | window_passed_screen_orientation);
    EXPECT_EQ(pages.write_page->graphics.coordinate_mode, coordinates_pixels);
    EXPECT_EQ(pages.write_page->graphics.graphics_x, 320.0f);
    // Ten pixels per unit, y downward.
    set_window(0, 0, 63.9f, 47.9f, window_passed_corners | window_passed_screen_orientation);
    EXPECT_EQ(pages.write_page->graphics.coordinate_mode, coordinates_window);
    plot_point(1, 2, 5, point_passed_colour);
    EXPECT_EQ(lit_pixels(), (std::vector<int>{20 * 640 + 10}));
    // Reversed corners are sorted first.
    set_window(63.9f, 47.9f, 0, 0, window_passed_corners | window_passed_screen_orientation);
    plot_point(3, 1, 6, point_passed_colour);
    EXPECT_EQ(pixel(30, 10), 6);
}

TEST_F(screen_test, blending_on_32_bit_pages) {
    struct blend_case {
        uint32_t before, colour;
        uint8_t alpha_disabled;
        uint32_t after;
    };
    // Alpha 0 leaves the old pixel and alpha 255 replaces it. With alpha disabled the colour is
    // stored as given. In between, each channel mixes by alpha: 0xFE at 0x80 over black gives
    // about 254 * 128 / 255, stored as 0x7F. The result alpha combines both alphas, so 0x40 over
    // alpha 0 stays 0x40.
    const blend_case cases[] = {
        {0xFF102030, 0x00FFFFFF, 0, 0xFF102030},
        {0xFF102030, 0xFFABCDEF, 0, 0xFFABCDEF},
        {0xFF102030, 0x00FFFFFF, 1, 0x00FFFFFF},
        {0xFF000000, 0x80FEFEFE, 0, 0xFF7F7F7F},
        {0xFF000000, 0x7F000000 | 0xFE0000, 0, 0xFF7F0000},
        {0x00000000, 0x40FF0000, 0, 0x40400000},
        {0xFF0000FF, 0xBFFF0000, 0, 0xFFBF0040},
    };
    image_handle handle = new_image(4, 4, 32, new_image_passed_mode);
    set_write_page(handle);
    auto* pixels = reinterpret_cast<uint32_t*>(pages.write_page->pixels);
    for (const blend_case& c : cases) {
        pixels[5] = c.before;
        pages.write_page->alpha_disabled = c.alpha_disabled;
        plot_point(1, 1, c.colour, point_passed_colour);
        EXPECT_EQ(pixels[5], c.after) << std::hex << c.before << " " << c.colour;
    }
}

TEST_F(screen_test, blend_tables) {
    ASSERT_NE(plot.blend_table, nullptr);
    // The values below show the colour table indexed as alpha * 65536 + new * 256 + old: alpha 0
    // gives the old value 17, and 255 gives the new value 200. The alpha table combines two alphas
    // symmetrically, as a + b - a * b / 255: 128 and 128 give 191.75, stored as 192.
    blend_tables_ready();
    EXPECT_EQ(plot.blend_table[0 * 65536 + 200 * 256 + 17], 17);
    EXPECT_EQ(plot.blend_table[255 * 65536 + 200 * 256 + 17], 200);
    EXPECT_EQ(plot.blend_table[64 * 65536 + 255 * 256 + 0], 64);
    EXPECT_EQ(plot.blend_table[191 * 65536 + 0 * 256 + 255], 64);
    for (int i = 0; i < 256; i += 5)
        for (int j = 0; j < 256; j += 3)
            ASSERT_EQ(plot.alpha_table[i * 256 + j], plot.alpha_table[j * 256 + i])
                << i << " " << j;
    EXPECT_EQ(plot.alpha_table[0], 0);
    EXPECT_EQ(plot.alpha_table[255 * 256 + 3], 255);
    EXPECT_EQ(plot.alpha_table[128 * 256 + 128], 192);
}
