// Text screens draw with the built-in fonts only: their cell geometry, where each glyph
// lies, and the cursor shape chosen by the first and last cursor scan lines.
#include "runtime/display/frame_build.h"

#include "runtime/screen/fonts.h"

#include <algorithm>

bool text_font_of(int32_t font, text_font* out) {
    if (glyph_of(font, 0) == nullptr) return false;
    *out = {font, font_tables.font_width_table[font], font_tables.font_height_table[font]};
    return out->cell_width > 0 && out->cell_height > 0;
}

namespace {

cursor_rows top_down(int32_t first_row, int32_t rows, int32_t cell_height) {
    if (first_row >= cell_height) return {0, 0};
    return {first_row, std::min(rows, cell_height - first_row)};
}

cursor_rows to_bottom(int32_t first_row, int32_t cell_height) {
    return top_down(first_row, cell_height - first_row, cell_height);
}

// The lowest row is 14 in a 16-row cell: the classic cursor sits above the last line.
cursor_rows bottom_up(int32_t rows, int32_t cell_height) {
    int32_t lowest = cell_height - 1 == 15 ? 14 : cell_height - 1;
    int32_t top = std::max(lowest - rows + 1, 0);
    return {top, lowest - top + 1};
}

} // namespace

cursor_rows text_cursor_rows(int32_t s, int32_t e, int32_t cell_height) {
    if (e == 0) return s != 0 ? cursor_rows{0, 0} : top_down(0, 1, cell_height);
    if (e < s) return to_bottom(e, cell_height);
    if (e == s) return s <= 3 ? top_down(s, 1, cell_height) : bottom_up(1, cell_height);
    if (s > 2) {
        if (e - s <= 2) return bottom_up(e - s + 1, cell_height);
        int32_t half = cell_height / 2;
        return {cell_height - half, half};
    }
    if (s <= 1) return e <= 3 ? top_down(s, e - s + 1, cell_height) : to_bottom(s, cell_height);
    if (e == 3) return top_down(2, 2, cell_height);
    if (e == 4) return bottom_up(3, cell_height);
    return to_bottom(2, cell_height);
}
