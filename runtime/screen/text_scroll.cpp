// New lines with scrolling of the text region, and clearing the whole write page. Both
// blank with the page's own blank: background pixels, or space cells on text pages.
#include "runtime/core/error.h"
#include "runtime/screen/pixel_access.h"
#include "runtime/screen/text_print.h"

#include <algorithm>

namespace {

// Attribute of a blank cell: background in bits 4-6, blink and foreground below.
uint8_t blank_attribute(const image_record* page) {
    return uint8_t((page->background_colour & 7) * 16 + (page->foreground_colour & 16) * 8 +
                   (page->foreground_colour & 15));
}

// Moves bytes towards the start of the page (to < from), in the page's storage unit.
void move_down_in_memory(image_record* page, size_t to, size_t from, size_t bytes) {
    if (page->bytes_per_pixel == 4) {
        auto* words = reinterpret_cast<uint32_t*>(page->pixels);
        for (size_t i = 0; i < bytes / 4; ++i)
            page_store32(words + to / 4 + i, shared_load32(words + from / 4 + i));
        return;
    }
    for (size_t i = 0; i < bytes; ++i)
        page_store8(page->pixels + to + i, shared_load8(page->pixels + from + i));
}

// Fills a span with blank cells on text pages, the background word on 4-byte pages and
// byte_value on 1-byte pages.
void fill_blank(image_record* page, size_t at, size_t bytes, uint8_t byte_value) {
    if (page->text_surface) {
        uint8_t attribute = blank_attribute(page);
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            page_store8(page->pixels + at + i, 32);
            page_store8(page->pixels + at + i + 1, attribute);
        }
    } else if (page->bytes_per_pixel == 4) {
        auto* words = reinterpret_cast<uint32_t*>(page->pixels);
        for (size_t i = 0; i < bytes / 4; ++i)
            page_store32(words + at / 4 + i, page->background_colour);
    } else {
        for (size_t i = 0; i < bytes; ++i)
            page_store8(page->pixels + at + i, byte_value);
    }
}

// Scrolls the text region up one row over the whole page width. Rows of the region that
// lie off the grid are left out, so a stale region never reaches outside the page.
void scroll_region(image_record* page) {
    text_grid grid = text_grid_of(page);
    int32_t top = std::max<int32_t>(page->text_top_row, 1);
    int32_t bottom = std::min<int32_t>(page->text_bottom_row, grid.rows);
    if (top > bottom) return;
    size_t row_bytes = size_t(page->width) * page->bytes_per_pixel * size_t(grid.cell_height);
    move_down_in_memory(page, size_t(top - 1) * row_bytes, size_t(top) * row_bytes,
                        size_t(bottom - top) * row_bytes);
    fill_blank(page, size_t(bottom - 1) * row_bytes, row_bytes, uint8_t(page->background_colour));
}
} // namespace

void new_line() {
    if (text_output_idle()) return;
    image_record* page = pages.write_page;
    page->cursor_column = 1;
    page->cursor_row = int16_t(std::min<int32_t>(page->cursor_row + 1, 32767));
    if (page->cursor_row <= page->text_bottom_row) return;
    scroll_region(page);
    page->cursor_row = page->text_bottom_row;
}

void clear_write_page() {
    if (text_output_idle()) return;
    image_record* page = pages.write_page;
    fill_blank(page, 0, page_storage_bytes(page),
               uint8_t(page->background_colour & page->colour_mask));
}
