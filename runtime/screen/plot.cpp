// The coordinate window and pixel plotting on the write page. Mapping arithmetic runs in
// the extended format; each stored field is rounded to single.
#include "runtime/screen/plot.h"

#include "runtime/base/numeric.h"
#include "runtime/core/error.h"
#include "runtime/screen/image.h"
#include "runtime/screen/pixel_access.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Rounds a mapped coordinate to a pixel number. Values whose rounded form would not fit
// comfortably in 64 bits (and NaN) are outside every image; nothing wraps to 32 bits.
bool to_pixel(extended value, int64_t offset, int64_t* pixel) {
    // 2^62 leaves room to add a 32-bit view offset after rounding without overflowing int64.
    const extended limit = 0x1p62;
    if (!(value <= limit && value >= -limit)) return false;
    *pixel = round_to_integer(value) + offset;
    return true;
}

// Maps the graphics cursor to a pixel inside both the view port and the image.
bool map_cursor(const image_record* r, int32_t* px, int32_t* py) {
    // Pixel mode uses the cursor as it is and clips to the image only. Window mode first scales
    // and offsets it: scale 2, offset 10 and x 5 give 20. Window and view-port modes then add the
    // view offset and clip to the view port intersected with the image.
    const graphics_state_block& g = r->graphics;
    extended x = g.graphics_x;
    extended y = g.graphics_y;
    int64_t offset_x = 0, offset_y = 0;
    int64_t x1 = 0, y1 = 0, x2 = r->width - 1, y2 = r->height - 1;
    if (g.coordinate_mode != coordinates_pixels) {
        if (g.coordinate_mode == coordinates_window) {
            x = x * g.scale_x + g.offset_x;
            y = y * g.scale_y + g.offset_y;
        }
        offset_x = g.view_offset_x;
        offset_y = g.view_offset_y;
        x1 = std::max<int64_t>(x1, g.view_x1);
        y1 = std::max<int64_t>(y1, g.view_y1);
        x2 = std::min<int64_t>(x2, g.view_x2);
        y2 = std::min<int64_t>(y2, g.view_y2);
    }
    int64_t ix = 0, iy = 0;
    if (!to_pixel(x, offset_x, &ix) || !to_pixel(y, offset_y, &iy)) return false;
    // The bounds are 64-bit, so a far-off pixel fails here before being narrowed to 32 bits.
    if (ix < x1 || ix > x2 || iy < y1 || iy > y2) return false;
    *px = static_cast<int32_t>(ix);
    *py = static_cast<int32_t>(iy);
    return true;
}

// Moves the graphics cursor, to the point or by it when point_passed_relative is set, then plots
// there. The cursor and draw_colour change even when the point is clipped. Without
// point_passed_colour the page's foreground is used, or its background for the background variant.
// Mode 0 pages raise error_illegal_function_call.
void plot_with(float x, float y, uint32_t colour, uint32_t passed, bool background) {
    if (error_pending() || !pages.write_page) return;
    image_record* r = pages.write_page;
    if (r->screen_mode == 0) {
        raise_error(error_illegal_function_call);
        return;
    }
    graphics_state_block& g = r->graphics;
    if (passed & point_passed_relative) {
        // The sum is formed in extended and rounded to float once.
        g.graphics_x = static_cast<float>(static_cast<extended>(g.graphics_x) + x);
        g.graphics_y = static_cast<float>(static_cast<extended>(g.graphics_y) + y);
    } else {
        g.graphics_x = x;
        g.graphics_y = y;
    }
    if (!(passed & point_passed_colour))
        colour = background ? r->background_colour : r->foreground_colour;
    r->draw_colour = colour;
    int32_t px = 0, py = 0;
    if (map_cursor(r, &px, &py)) write_pixel(px, py, colour);
}

bool is_zero(float v) { return v == 0.0f; } // minus zero too
} // namespace

// With window_passed_corners the given corners map onto the view port; without them, the page
// returns to view-port or pixel coordinates. Screen orientation without corners is refused. The
// cursor keeps its place on screen: cx, cy hold its current mapped position and are converted into
// the new system at the end.
void set_window(float x1, float y1, float x2, float y2, uint32_t passed) {
    if (error_pending() || !pages.write_page) return;
    image_record* r = pages.write_page;
    if (r->text_surface ||
        ((passed & window_passed_screen_orientation) && !(passed & window_passed_corners))) {
        raise_error(error_illegal_function_call);
        return;
    }
    graphics_state_block& g = r->graphics;
    float cx = g.graphics_x, cy = g.graphics_y;
    if (g.coordinate_mode == coordinates_window) {
        cx = static_cast<float>(static_cast<extended>(g.graphics_x) * g.scale_x + g.offset_x);
        cy = static_cast<float>(static_cast<extended>(g.graphics_y) * g.scale_y + g.offset_y);
    }
    if (passed & window_passed_corners) {
        // Equal corners would put a zero divisor in the scale.
        if (x1 == x2 || y1 == y2) {
            raise_error(error_illegal_function_call);
            return;
        }
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        bool screen_orientation = (passed & window_passed_screen_orientation) != 0;
        if (!screen_orientation) std::swap(y1, y2); // y grows upward
        extended view_w = static_cast<extended>(g.view_x2) - g.view_x1;
        extended view_h = static_cast<extended>(g.view_y2) - g.view_y1;
        g.coordinate_mode = coordinates_window;
        // A view port from 0 to 639 with a window from 0 to 319 gives scale_x 639 / 319, about
        // 2.003, and offset_x 0.
        g.scale_x = static_cast<float>(view_w / (static_cast<extended>(x2) - x1));
        g.scale_y = static_cast<float>(view_h / (static_cast<extended>(y2) - y1));
        g.offset_x = static_cast<float>(-static_cast<extended>(x1) * g.scale_x);
        if (screen_orientation)
            g.offset_y = static_cast<float>(-static_cast<extended>(y1) * g.scale_y);
        else
            g.offset_y = static_cast<float>(-static_cast<extended>(y2) * g.scale_y + view_h);
        g.window_x1 = x1;
        g.window_y1 = y1;
        g.window_x2 = x2;
        g.window_y2 = y2;
        // A window that matches the image exactly at unit scale counts as no window and falls
        // through to the reset below.
        bool identity = is_zero(x1) && is_zero(y1) && x2 == static_cast<float>(r->width - 1) &&
                        y2 == static_cast<float>(r->height - 1) && g.scale_x == 1.0f &&
                        g.scale_y == 1.0f && is_zero(g.offset_x) && is_zero(g.offset_y);
        if (!identity) {
            g.graphics_x = static_cast<float>((static_cast<extended>(cx) - g.offset_x) / g.scale_x);
            g.graphics_y = static_cast<float>((static_cast<extended>(cy) - g.offset_y) / g.scale_y);
            return;
        }
    }
    // Pixel mode is chosen only when the view port covers the whole image with no offset.
    g.coordinate_mode = coordinates_view_port;
    g.scale_x = g.scale_y = 1.0f;
    g.offset_x = g.offset_y = 0.0f;
    g.window_x1 = g.window_y1 = 0.0f;
    g.window_x2 = static_cast<float>(r->width - 1);
    g.window_y2 = static_cast<float>(r->height - 1);
    if (g.view_x1 == 0 && g.view_y1 == 0 && g.view_x2 == r->width - 1 &&
        g.view_y2 == r->height - 1 && g.view_offset_x == 0 && g.view_offset_y == 0)
        g.coordinate_mode = coordinates_pixels;
    // cx, cy are already screen positions, which view-port and pixel modes use directly.
    g.graphics_x = cx;
    g.graphics_y = cy;
}

void plot_point(float x, float y, uint32_t colour, uint32_t passed) {
    plot_with(x, y, colour, passed, false);
}

void plot_point_background(float x, float y, uint32_t colour, uint32_t passed) {
    plot_with(x, y, colour, passed, true);
}

// px and py must already be inside the write page, as map_cursor ensures. One-byte pixels take the
// colour masked to the page's depth, and two-byte text cells are left alone. For 32-bit pixels the
// colour's alpha byte decides. 255, or alpha_disabled, stores the colour as it is and 0 leaves the
// pixel. Other values blend with the stored pixel through the tables.
void write_pixel(int32_t px, int32_t py, uint32_t colour) {
    image_record* r = pages.write_page;
    size_t cell =
        (static_cast<size_t>(py) * r->width + static_cast<size_t>(px)) * r->bytes_per_pixel;
    if (r->bytes_per_pixel == 1) {
        shared_store8(r->pixels + cell, static_cast<uint8_t>(colour & r->colour_mask));
        return;
    }
    if (r->bytes_per_pixel != 4) return; // text cells are not pixels
    auto* target = reinterpret_cast<uint32_t*>(r->pixels + cell);
    uint32_t alpha = colour >> 24;
    if (r->alpha_disabled || alpha == 255) {
        shared_store32(target, colour);
        return;
    }
    if (alpha == 0) return;
    blend_tables_ready();
    uint32_t d = shared_load32(target);
    uint32_t d_alpha = d >> 24;
    // Near one half, each channel is averaged. Clearing each byte's low bit keeps a carry out of
    // the next channel: 0x10 and 0x31 give (0x10 + 0x30) >> 1 = 0x20. The new alpha comes from
    // alpha_table.
    if (alpha == 127 || alpha == 128) {
        uint32_t rgb = ((d & 0xFEFEFEu) + (colour & 0xFEFEFEu)) >> 1;
        shared_store32(target, rgb | static_cast<uint32_t>(plot.alpha_table[alpha * 256 + d_alpha])
                                         << 24);
        return;
    }
    // Other alphas use a 256 x 256 slice of blend_table chosen by the source alpha, indexed by
    // source channel, then destination channel.
    const uint8_t* row = plot.blend_table + static_cast<std::ptrdiff_t>(alpha) * 65536;
    uint32_t result = static_cast<uint32_t>(plot.alpha_table[d_alpha * 256 + alpha]) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= static_cast<uint32_t>(row[(colour >> shift & 255) * 256 + (d >> shift & 255)])
                  << shift;
    shared_store32(target, result);
}
