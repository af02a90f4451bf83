// One character cell at the text cursor: character and attribute bytes on text pages,
// glyph pixels of the built-in fonts on graphics pages.
#include "runtime/core/error.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/pixel_access.h"
#include "runtime/screen/text_print.h"

#include <algorithm>

namespace {
// First row of the built-in glyph for byte c, with the rows its source holds; nullptr for
// codes above 255 and fonts without built-in glyphs. The double-width numbers use the rows
// of their base font here: printing draws every built-in glyph 8 pixels wide.
const uint8_t* built_in_glyph(int32_t font, uint32_t c, int32_t* source_rows) {
    const uint8_t* glyph = c > 255 ? nullptr : glyph_of(font, c);
    if (glyph != nullptr) *source_rows = font_tables.font_height_table[font];
    return glyph;
}

void store_pixel(image_record* page, int32_t x, int32_t y, uint32_t colour) {
    size_t at = size_t(y) * page->width + size_t(x);
    if (page->bytes_per_pixel == 4)
        page_store32(reinterpret_cast<uint32_t*>(page->pixels) + at, colour);
    else
        page_store8(page->pixels + at, uint8_t(colour & page->colour_mask));
}

void draw_glyph(image_record* page, const text_grid& grid, uint32_t c) {
    int32_t font = page->font;
    bool unicode = font >= 0 && font < font_tables.font_table_size &&
                   (font_tables.font_flag_table[font] & font_unicode) != 0;
    if (!unicode) c &= 255;
    int32_t source_rows = 0;
    const uint8_t* glyph = built_in_glyph(font, c, &source_rows);
    if (glyph == nullptr) return;
    int32_t rows = std::min(source_rows, grid.cell_height);
    int32_t x0 = (page->cursor_column - 1) * grid.cell_width;
    int32_t y0 = (page->cursor_row - 1) * grid.cell_height;
    int32_t columns = std::min(8, page->width - x0);
    bool ink_pixels = (page->print_mode & print_glyph_pixels) != 0;
    bool paper_pixels = (page->print_mode & print_background_pixels) != 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            bool ink = glyph[row * 8 + column] != 0;
            if (ink && ink_pixels)
                store_pixel(page, x0 + column, y0 + row, page->foreground_colour);
            else if (!ink && paper_pixels)
                store_pixel(page, x0 + column, y0 + row, page->background_colour);
        }
    }
}
} // namespace

void draw_character(uint32_t c) {
    if (error_pending() || pages.write_page == nullptr) return;
    image_record* page = pages.write_page;
    text_grid grid = text_grid_of(page);
    int32_t column = page->cursor_column;
    int32_t row = page->cursor_row;
    // Only whole cells are drawn; a cursor off the grid draws nothing.
    if (column < 1 || column > grid.columns || row < 1 || row > grid.rows) return;
    if (page->text_surface) {
        uint8_t* cell = page->pixels + (size_t(row - 1) * page->width + size_t(column - 1)) * 2;
        uint32_t attribute = (page->background_colour * 2 + (page->foreground_colour & 16)) * 8 +
                             (page->foreground_colour & 15);
        page_store8(cell, uint8_t(c));
        page_store8(cell + 1, uint8_t(attribute));
        return;
    }
    draw_glyph(page, grid, c);
}
