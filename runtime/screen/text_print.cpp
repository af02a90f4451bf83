// print_string with its right-edge wrap, held line end and control characters, the text
// region and the control-character switch.
#include "runtime/screen/text_print.h"

#include "runtime/core/error.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/fonts.h"

#include <algorithm>

// The single printing state; only control_characters_off is read in this file.
text_print_state text_output;

// Printing stays silent while an error is pending or there is no write page.
bool text_output_idle() { return error_pending() || pages.write_page == nullptr; }

namespace {

// Saturates to the 16-bit cursor fields, so moves past the grid never wrap to negative values.
int16_t cursor_value(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

enum class edge { inside, wrapped, held };

// After a drawn cell: past the last column the line wraps, unless this was the string's
// last character and no line end follows, in which case the line end is held.
edge right_edge(image_record* page, bool last, int32_t line_end) {
    int32_t columns = text_grid_of(page).columns;
    if (page->cursor_column <= columns) return edge::inside;
    // For example, on 80 columns, the last character of a string without a line end is drawn at
    // column 80 and moves the cursor to 81. The cursor is put back to 80 and the line end is held;
    // the next print with text starts a new line first.
    if (line_end == 0 && last) {
        page->cursor_column = cursor_value(columns);
        page->line_end_hold = 1;
        return edge::held;
    }
    new_line();
    return edge::wrapped;
}

edge draw_and_advance(image_record* page, uint32_t code, bool last, int32_t line_end) {
    draw_character(code);
    page->cursor_column = cursor_value(page->cursor_column + 1);
    return right_edge(page, last, line_end);
}

// Spaces up to the next column 8k + 1. A tab that wraps or holds the line ends there, so
// pages narrower than 8 columns cannot keep it going forever.
edge tab(image_record* page, bool last, int32_t line_end) {
    edge result = edge::inside;
    int32_t before = 0;
    do {
        before = page->cursor_column;
        result = draw_and_advance(page, 32, last, line_end);
    } while (before % 8 != 0 && result == edge::inside);
    return result;
}

// Acts on a cursor-moving control code; false when the code is not one of them.
bool cursor_control(image_record* page, uint32_t code) {
    // Code 7 waits 250 ms, 10 and 13 start a new line, 11 homes to the region top, and 12 clears
    // and homes. Codes 28 to 31 move right, left, up and down within the text region.
    int32_t columns = text_grid_of(page).columns;
    int32_t top = page->text_top_row;
    int32_t bottom = page->text_bottom_row;
    int32_t column = page->cursor_column;
    int32_t row = page->cursor_row;
    switch (code) {
    case 7:
        platform::sleep_ms(250);
        return true;
    case 10:
    case 13:
        new_line();
        return true;
    case 11:
        column = 1;
        row = top;
        break;
    case 12:
        clear_write_page();
        column = 1;
        row = top;
        break;
    case 28:
        // On the region's bottom row, moving right stops at the last column instead of wrapping.
        if (row < bottom) {
            if (++column > columns) {
                column = 1;
                ++row;
            }
        } else if (column < columns) {
            ++column;
        }
        break;
    case 29:
        if (column > 1) {
            --column;
        } else if (row != top && row <= bottom && row > 1) {
            --row;
            column = columns;
        }
        break;
    case 30:
        if (row > top && row <= bottom) --row;
        break;
    case 31:
        if (row >= top && row < bottom) ++row;
        break;
    default:
        return false;
    }
    page->cursor_column = cursor_value(column);
    page->cursor_row = cursor_value(row);
    return true;
}

// Unicode fonts take four bytes per code, least significant first.
uint32_t code_at(const uint8_t* bytes, int32_t step) {
    if (step == 1) return bytes[0];
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool unicode_font(int32_t font) {
    return font >= 0 && font < font_tables.font_table_size &&
           (font_tables.font_flag_table[font] & font_unicode) != 0;
}
} // namespace

void print_string(const runtime_string* s, int32_t line_end) {
    if (text_output_idle()) return;
    image_record* page = pages.write_page;
    const uint8_t* bytes = s != nullptr ? s->data : nullptr;
    int32_t length = bytes != nullptr ? std::max(s->length, 0) : 0;

    // With a held line end, text starts on a new line first. An empty print that has a line end
    // just drops the hold, because the held position already ends the line.
    if (page->line_end_hold) {
        if (length > 0) {
            page->line_end_hold = 0;
            new_line();
        } else if (line_end != 0) {
            page->line_end_hold = 0;
        }
    }

    int32_t step = unicode_font(page->font) ? 4 : 1;
    bool started_new_line = false;
    // Trailing bytes short of a whole code are skipped; for example, 6 bytes with step 4 give one
    // code.
    for (int32_t at = 0; length - at >= step; at += step) {
        uint32_t code = code_at(bytes + at, step);
        bool last = length - at < 2 * step;
        started_new_line = false;
        edge result = edge::inside;
        if (text_output.control_characters_off == 0 && code == 9)
            result = tab(page, last, line_end);
        else if (text_output.control_characters_off == 0 && cursor_control(page, code))
            continue;
        else
            result = draw_and_advance(page, code, last, line_end);
        started_new_line = result == edge::wrapped;
    }
    // When the last character wrapped, right_edge has already called new_line, because a line end
    // rules out holding; this avoids a blank line.
    if (line_end != 0 && !started_new_line) new_line();
}

void set_text_region(int32_t top, int32_t bottom, uint32_t passed) {
    if (text_output_idle()) return;
    image_record* page = pages.write_page;
    int32_t rows = text_grid_of(page).rows;
    if (passed & text_region_passed_bounds) {
        // Bounds must give a non-empty range within the grid. Without bounds, the region is the
        // whole page.
        if (top < 1 || top > rows || bottom < top || bottom > rows) {
            raise_error(error_illegal_function_call);
            return;
        }
    } else {
        top = 1;
        bottom = std::max(rows, 1);
    }
    page->text_top_row = cursor_value(top);
    page->text_bottom_row = cursor_value(bottom);
    // The cursor goes to the region's top-left, and any held line end is dropped.
    page->cursor_row = cursor_value(top);
    page->cursor_column = 1;
    page->line_end_hold = 0;
}

void set_control_characters(int32_t mode) {
    if (error_pending()) return;
    // Mode 2 turns control-character handling off; any other mode turns it back on.
    text_output.control_characters_off = mode == 2 ? 1 : 0;
}
