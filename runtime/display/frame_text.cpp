// Text pages into frames: a copy of the newest frame with only the changed cells redrawn,
// blinking cells following blink_counter_bit of blink_counter, and the text cursor.
// Cells and cursor fields are read with relaxed loads: the program thread prints meanwhile.
#include "runtime/display/frame_build.h"
#include "runtime/display/pacing.h"

#include "runtime/core/error.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/image.h"
#include "runtime/screen/pixel_access.h"

#include <cstddef>
#include <cstring>

namespace {

// Builds an atomic_ref over a field that the program thread may be writing; each field is loaded
// on its own, so two fields read this way need not come from the same moment.
template <class T> T relaxed_field(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

// Where one cell lands in the frame: frame_width is the row stride in words from origin.
struct cell_target {
    uint32_t* origin; // top-left pixel of the cell in the frame
    int32_t frame_width;
    const text_font* font;
};

// Each glyph row is 8 bytes, one per pixel, and a non-zero byte selects the foreground; with a
// 16-wide cell column 13 reads byte 6.
void draw_glyph(const cell_target& cell, uint8_t c, uint32_t foreground, uint32_t background) {
    const text_font& font = *cell.font;
    const uint8_t* glyph = glyph_of(font.number, c);
    // Double-width cells draw each glyph pixel twice.
    int32_t shift = font.cell_width == 16 ? 1 : 0;
    for (int32_t row = 0; row < font.cell_height; ++row) {
        const uint8_t* bits = glyph + static_cast<std::ptrdiff_t>(row) * 8;
        uint32_t* out = cell.origin + int64_t{row} * cell.frame_width;
        for (int32_t column = 0; column < font.cell_width; ++column)
            out[column] = bits[column >> shift] ? foreground : background;
    }
}

// Fills the rows chosen by text_cursor_rows across the whole cell width, over the glyph already
// drawn there.
void draw_cursor(const cell_target& cell, const image_record* page, uint32_t colour) {
    cursor_rows rows =
        text_cursor_rows(relaxed_field(page->cursor_first_line),
                         relaxed_field(page->cursor_last_line), cell.font->cell_height);
    for (int32_t row = rows.first_row; row < rows.first_row + rows.count; ++row) {
        uint32_t* out = cell.origin + int64_t{row} * cell.frame_width;
        for (int32_t column = 0; column < cell.font->cell_width; ++column)
            out[column] = colour;
    }
}

// Takes the page palette into palette_cache; false when the cached one was valid and
// differed, which invalidates every cell.
bool take_text_palette(const uint32_t* page_palette, bool valid) {
    // Starting from valid means an invalid cache never reports a match; all 256 entries are still
    // copied, so palette_cache always ends equal to the page palette.
    bool same = valid;
    for (int32_t i = 0; i < 256; ++i) {
        uint32_t word = shared_load32(page_palette + i);
        if (same && word != frame_cache.palette_cache[i]) same = false;
        frame_cache.palette_cache[i] = word;
    }
    return same;
}

// Starts the slot from the newest frame; false when there is none of the slot's size.
bool start_from_newest(software_frame* slot) {
    // Before any frame is finished there is nothing to copy; returning false makes the caller draw
    // every cell.
    int32_t newest = newest_frame_index();
    if (newest < 0) {
        alert_box("Text Screen Update: Failed to locate previous frame's data for comparison");
        return false;
    }
    const software_frame& previous = frames.frame_store[newest];
    // A size change normally clears the caches first; if it did not, redraw everything
    // rather than copy a picture of another size.
    if (previous.width != slot->width || previous.height != slot->height) return false;
    // Sizes were just checked equal, so this copies exactly width × height words.
    std::memcpy(slot->pixels, previous.pixels, size_t(slot->width) * size_t(slot->height) * 4);
    return true;
}

} // namespace

// Decides from caches, blink phase and cursor whether anything changed, then copies the newest
// frame and redraws only cells that differ, or every cell when the caches cannot be trusted.
bool build_text_frame(software_frame* slot, const image_record* page) {
    text_font font;
    if (!page->pixels || !page->palette || !text_font_of(page->font, &font)) return false;
    int32_t columns = page->width;
    int32_t rows = page->height;
    if (columns < 1 || rows < 1) return false;
    const int32_t frame_width = columns * font.cell_width;
    const int32_t frame_height = rows * font.cell_height;

    bool valid = frame_sync.frame_cache_valid.load(std::memory_order_acquire) == 1;
    // Two bytes per cell, character then attribute: 80 × 25 cells give 4000 bytes.
    int64_t t = int64_t{columns} * rows * 2;
    if (t != frame_cache.text_cache_size) {
        if (!resize_cache(&frame_cache.text_cache, &frame_cache.text_cache_size, t))
            return build_failed();
        valid = false;
    }
    valid = take_text_palette(page->palette, valid);
    uint8_t* cache = frame_cache.text_cache;
    // Only needed when valid; otherwise every cell is redrawn anyway.
    bool changed = valid && first_difference(page->pixels, cache, t) < t;

    int32_t phase =
        (frames.blink_counter.load(std::memory_order_acquire) & blink_counter_bit) != 0 ? 1 : 0;
    // The page keeps the cursor 1-based; cells here are 0-based.
    int32_t cursor_column = relaxed_field(page->cursor_column) - 1;
    int32_t cursor_row = relaxed_field(page->cursor_row) - 1;
    // With line_end_hold at 2 the cursor shows at the start of the next row, except on the last
    // row.
    if (relaxed_field(page->line_end_hold) == 2 && cursor_row < rows - 1) {
        cursor_column = 0;
        cursor_row += 1;
    }
    bool cursor_moved =
        cursor_column != frame_cache.cursor_column || cursor_row != frame_cache.cursor_row;
    bool blink_flipped = phase != frame_cache.blink_phase;
    bool cursor_flipped = phase != frame_cache.cursor_phase;
    // Nothing visible changed: no frame, and build_frame releases the slot.
    if (valid && !changed && !blink_flipped && !cursor_flipped && !cursor_moved) return false;

    if (!grow_frame_buffer(slot, frame_width, frame_height)) return build_failed();
    // May turn false here, so the loop below redraws every cell.
    if (valid) valid = start_from_newest(slot);

    bool cursor_visible = relaxed_field(page->cursor_visible) != 0;
    const uint32_t* palette = frame_cache.palette_cache;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            int64_t at = (int64_t{y} * columns + x) * 2;
            uint8_t c = shared_load8(page->pixels + at);
            uint8_t a = shared_load8(page->pixels + at + 1);
            bool is_cursor = x == cursor_column && y == cursor_row;
            bool was_cursor = x == frame_cache.cursor_column && y == frame_cache.cursor_row;
            // A cell is kept only if its bytes match and no blink phase, cursor blink or cursor
            // move touches it; the old cursor cell is redrawn to erase the cursor.
            if (valid && c == cache[at] && a == cache[at + 1] && !((a & 0x80) && blink_flipped) &&
                !(is_cursor && cursor_flipped) && !(was_cursor && cursor_moved))
                continue;
            cache[at] = c;
            cache[at + 1] = a;
            // Low four bits foreground, bits 4 to 6 background, bit 7 blink: 0x9E gives foreground
            // 14, background 1, blinking, so in phase 1 it draws as background only.
            int32_t foreground = a & 15;
            int32_t background = (a >> 4) & 7;
            if ((a & 0x80) && phase == 1) foreground = background;
            cell_target cell = {slot->pixels + int64_t{y} * font.cell_height * frame_width +
                                    int64_t{x} * font.cell_width,
                                frame_width, &font};
            draw_glyph(cell, c, palette[foreground], palette[background]);
            // The cursor takes the cell's foreground colour and shows only in phase 1, so it
            // blinks with blink_counter_bit.
            if (cursor_visible && phase == 1 && is_cursor) draw_cursor(cell, page, palette[a & 15]);
        }
    }
    // Stored after the loop so the next build compares against what this frame shows.
    frame_cache.blink_phase = phase;
    frame_cache.cursor_phase = phase;
    frame_cache.cursor_column = cursor_column;
    frame_cache.cursor_row = cursor_row;
    return true;
}
