// Filling new image records for a screen mode, creating images with owned storage, and a
// page's font with the text rows and columns it gives.
#include "runtime/base/allocation.h"
#include "runtime/core/error.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/screen/plot.h"

#include <cstdlib>

namespace {
// Storage layout of a screen mode: bytes and bits per pixel, and the font number a new record
// starts with.
struct mode_layout {
    uint8_t bytes_per_pixel;
    uint8_t bits_per_pixel;
    int32_t font;
};

// Mode 0 stores two-byte text cells and mode 32 four-byte pixels. Any mode not listed gets the
// 8-bit one-byte layout.
mode_layout layout_of(int32_t mode) {
    switch (mode) {
    case 0:
        return {2, 16, 16};
    case 1:
        return {1, 2, 8};
    case 2:
        return {1, 1, 8};
    case 7:
    case 8:
        return {1, 4, 8};
    case 9:
        return {1, 4, 14};
    case 10:
        return {1, 2, 14};
    case 11:
        return {1, 1, 16};
    case 12:
        return {1, 4, 16};
    case 13:
        return {1, 8, 8};
    case 32:
        return {4, 32, 16};
    default: // 256
        return {1, 8, 16};
    }
}
} // namespace

// Takes an index and fills its record but allocates no pixels; storage is stored as given, and
// create_image passes nullptr and allocates afterwards. Sizes outside 1..max_image_side return 0
// before any index is taken. Fields not set here keep the zeros the record got when its index was
// released or its chunk was cleared.
int32_t init_image_record(uint8_t* storage, int32_t width, int32_t height, int32_t mode) {
    if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) return 0;
    int32_t index = new_image_index();
    image_record* r = image_at(index);
    mode_layout layout = layout_of(mode);
    r->pixels = storage;
    r->width = static_cast<uint16_t>(width);
    r->height = static_cast<uint16_t>(height);
    r->screen_mode = static_cast<uint16_t>(mode);
    r->bytes_per_pixel = layout.bytes_per_pixel;
    r->bits_per_pixel = layout.bits_per_pixel;
    r->font = layout.font;
    r->print_mode = print_glyph_pixels | print_background_pixels;
    r->graphics.turtle_angle = 0.0;
    r->graphics.turtle_scale = 1.0;
    if (mode == 0) {
        r->text_surface = 1;
        r->cursor_first_line = 4;
        r->cursor_last_line = 4;
    }
    default_colours(static_cast<uint32_t>(mode), &r->foreground_colour, &r->background_colour);
    r->draw_colour = r->foreground_colour;
    r->transparent_colour = 0;
    if (mode != 32) {
        // Each mode but 32 owns a 256-entry palette. On failure the index is released so no
        // half-built record stays live. Paletted images start with transparent_colour -1, 32-bit
        // ones with 0.
        r->palette = static_cast<uint32_t*>(runtime_calloc(256, sizeof(uint32_t)));
        if (!r->palette) {
            release_image_index(index);
            return 0;
        }
        r->storage_flags |= palette_owned;
        apply_default_palette(r);
        r->transparent_colour = -1;
    }
    r->colour_mask = colour_mask_of(r->bits_per_pixel);
    set_page_font(r->font, r);
    // A text surface keeps its graphics state zeroed. A 640 x 480 pixel image starts with the
    // cursor at (320, 240), and the view port and window cover (0, 0) to (639, 479).
    if (mode == 0) return index;
    graphics_state_block& g = r->graphics;
    g.graphics_x = static_cast<float>(width) / 2;
    g.graphics_y = static_cast<float>(height) / 2;
    g.view_x2 = width - 1;
    g.view_y2 = height - 1;
    g.scale_x = 1.0f;
    g.scale_y = 1.0f;
    g.window_x2 = static_cast<float>(width - 1);
    g.window_y2 = static_cast<float>(height - 1);
    return index;
}

// Storage is sized from the record's stored width and height. Mode 0 gets two bytes per cell,
// filled with blank cells; other modes get zeroed pixels. Mode 32 also needs the blend tables, and
// if they are missing nothing is allocated. Any failure goes through destroy_image, which frees
// the palette and releases the index.
int32_t create_image(int32_t width, int32_t height, int32_t mode) {
    int32_t index = init_image_record(nullptr, width, height, mode);
    if (!index) return 0;
    image_record* r = image_at(index);
    // At most 65535 x 65535 x 4 bytes: no overflow in size_t.
    size_t cells = static_cast<size_t>(r->width) * r->height;
    if (mode == 32) build_blend_tables();
    void* storage = nullptr;
    if (mode == 32 && !plot.blend_table) {
        storage = nullptr;
    } else if (mode == 0) {
        storage = runtime_malloc(cells * 2);
        if (storage) {
            auto* cell = static_cast<uint16_t*>(storage);
            for (size_t i = 0; i < cells; ++i)
                cell[i] = 0x0720; // blank in attribute 7
        }
    } else {
        storage = runtime_calloc(cells, r->bytes_per_pixel);
    }
    if (!storage) {
        destroy_image(index);
        return 0;
    }
    r->pixels = static_cast<uint8_t*>(storage);
    r->storage_flags |= pixels_owned;
    return index;
}

namespace {
// A font without metrics counts as one-pixel cells.
int32_t at_least_one(int32_t value) { return value > 0 ? value : 1; }
} // namespace

// Text surfaces count cells directly; other images divide by the font cell, so 480 pixels with a
// 16-pixel cell give 30 rows.
int32_t page_text_rows(const image_record* record) {
    if (record->text_surface) return record->height;
    return record->height / at_least_one(font_cell_height(record->font));
}

int32_t page_text_columns(const image_record* record) {
    if (record->text_surface) return record->width;
    return record->width / at_least_one(font_cell_width(record->font));
}

// Puts the cursor and the top of the text window at row and column 1. The bottom row is the font's
// row count minus one, at least 1: 30 rows give text_bottom_row 29. Always returns 1.
int32_t set_page_font(int32_t font, image_record* record) {
    record->font = font;
    record->cursor_column = 1;
    record->cursor_row = 1;
    record->text_top_row = 1;
    int32_t rows = page_text_rows(record);
    record->text_bottom_row = static_cast<int16_t>(rows - 1 < 1 ? 1 : rows - 1);
    return 1;
}
