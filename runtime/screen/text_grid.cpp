// Text grid of a page: every write of the printing code is bounded by these numbers, so a
// page with no storage or an unknown font simply has no cells.
#include "runtime/screen/text_print.h"

#include "runtime/screen/fonts.h"

#include <algorithm>

namespace {
// The cursor fields are 16-bit; a grid never reaches past what they can name.
constexpr int32_t largest_cursor = 32767;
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
    if (!page->text_surface) {
        grid.cell_width = std::max(font_cell_width(page->font), 1);
        grid.cell_height = font_cell_height(page->font);
        if (grid.cell_height < 1) {
            grid.cell_height = 1;
            return grid;
        }
    }
    grid.columns = std::min(page_text_columns(page), largest_cursor);
    grid.rows = std::min(page_text_rows(page), largest_cursor);
    return grid;
}
