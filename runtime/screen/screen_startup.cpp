// Start-up's screen part: fonts, the image table, palettes, the first text screen and the
// two small 32-bit images that take indices 10 and 11.
#include "runtime/base/module_state.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/screen/screen_select.h"
#include "runtime/screen/text_print.h"

#include <cstring>

namespace {
// A 16 by 16 icon: a ring around a dot. The 32 by 32 image shows it at double size.
constexpr const char* icon_art[16] = {
    "                ", "     ######     ", "   ##oooooo##   ", "  #oo      oo#  ",
    " #o          o# ", " #o          o# ", "#o     ..     o#", "#o    .**.    o#",
    "#o    .**.    o#", "#o     ..     o#", " #o          o# ", " #o          o# ",
    "  #oo      oo#  ", "   ##oooooo##   ", "     ######     ", "                "};

constexpr bool icon_rows_are_16_wide() {
    for (const char* row : icon_art) {
        int length = 0;
        while (row[length])
            ++length;
        if (length != 16) return false;
    }
    return true;
}
static_assert(icon_rows_are_16_wide());

uint32_t icon_colour(char c) {
    switch (c) {
    case '#':
        return 0xFF202080u;
    case 'o':
        return 0xFF4060E0u;
    case '.':
        return 0xFFE0C040u;
    case '*':
        return 0xFFFFFFFFu;
    default:
        return 0x00000000u; // transparent
    }
}

void fill_icon(image_handle handle, int32_t scale) {
    image_record* r = handle < 0 ? image_at(-handle) : nullptr;
    if (!r) return;
    auto* pixels = reinterpret_cast<uint32_t*>(r->pixels);
    for (int32_t y = 0; y < 16 * scale; ++y)
        for (int32_t x = 0; x < 16 * scale; ++x)
            pixels[y * 16 * scale + x] = icon_colour(icon_art[y / scale][x / scale]);
}

// The page table's storage outlives the reset, so that start-up run again does not lose it.
void reset_screen_state() {
    int32_t* const page_table = pages.page_table;
    const int32_t page_table_capacity = pages.page_table_capacity;
    reset_state(pages);
    pages.page_table = page_table;
    pages.page_table_capacity = page_table_capacity;
    page_table_reserve(1);
    pages.page_count = 1;
    pages.page_table[0] = 0;
    reset_state(screen_selection);
    reset_state(text_output);
}
} // namespace

void screen_startup() {
    reset_state(font_tables);
    font_metrics_startup();
    image_table_startup();
    reset_screen_state();
    palettes_startup();
    font_glyphs_startup();
    select_screen(0, 0, 0, 0, 0, screen_passed_mode);
    screen_selection.startup_screen_unchanged = 1;
    fill_icon(new_image(16, 16, 32, new_image_passed_mode), 1);
    fill_icon(new_image(32, 32, 32, new_image_passed_mode), 2);
}
