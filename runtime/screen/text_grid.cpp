// Text grid of a page: every write of the printing code is bounded by these numbers, so a
// page with no storage or an unknown font simply has no cells.
#include "runtime/screen/text_print.h"

#include "runtime/screen/fonts.h"

#include <algorithm>

namespace {
// The cursor fields are 16-bit; a grid never reaches past what they can name.
constexpr int32_t largest_cursor = 32767;

int32_t font_metric(const int32_t* table, int32_t font) {
    if (table == nullptr || font < 0 || font >= font_table_size) return 0;
    return table[font];
}
} // namespace

size_t page_storage_bytes(const image_record* page) {
    if (page == nullptr || page->pixels == nullptr) return 0;
    uint8_t unit = page->bytes_per_pixel;
    bool known = page->text_surface ? unit == 2 : (unit == 1 || unit == 4);
    if (!known) return 0;
    return size_t{page->width} * page->height * unit;
}

text_grid text_grid_of(const image_record* page) {
    text_grid grid{1, 1, 0, 0};
    if (page_storage_bytes(page) == 0) return grid;
    if (page->text_surface) {
        grid.columns = page->width;
        grid.rows = page->height;
    } else {
        grid.cell_width = std::max(font_metric(font_width_table, page->font), 1);
        grid.cell_height = font_metric(font_height_table, page->font);
        if (grid.cell_height < 1) {
            grid.cell_height = 1;
            return grid;
        }
        grid.columns = page->width / grid.cell_width;
        grid.rows = page->height / grid.cell_height;
    }
    grid.columns = std::min(grid.columns, largest_cursor);
    grid.rows = std::min(grid.rows, largest_cursor);
    return grid;
}
