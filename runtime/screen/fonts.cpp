// Font metric tables, and the working glyph tables expanded from the constant font data.
#include "runtime/screen/fonts.h"

#include "runtime/screen/font_data.h"

#include <cstddef>

// Zero-filled until font_metrics_startup and font_glyphs_startup run, so metrics read 0 and glyphs
// are blank before then.
font_state font_tables;

namespace {
// One byte per row, bit 7 leftmost, into one byte per pixel: 0 background, 255 ink.
void expand_glyph_rows(const uint8_t* rows, int32_t row_count, uint8_t* pixels) {
    // Each source byte becomes 8 output bytes, so pixels must hold row_count * 8 bytes; row 0xA0
    // gives 255,0,255,0,0,0,0,0.
    for (int32_t i = 0; i < row_count; ++i)
        for (int32_t bit = 0; bit < 8; ++bit)
            pixels[i * 8 + bit] = (rows[i] & (0x80u >> bit)) ? 255 : 0;
}

int32_t font_metric(const int32_t* table, int32_t font) {
    // A null table or a number outside font_table_size yields 0 instead of reading past the table.
    if (table == nullptr || font < 0 || font >= font_tables.font_table_size) return 0;
    return table[font];
}
} // namespace

int32_t font_cell_width(int32_t font) { return font_metric(font_tables.font_width_table, font); }
int32_t font_cell_height(int32_t font) { return font_metric(font_tables.font_height_table, font); }

void font_metrics_startup() {
    struct built_in {
        int32_t font, width, height;
    };
    // Each odd number has cells twice as wide as the even number before it and uses the same
    // glyphs in glyph_of.
    static constexpr built_in fonts[] = {{8, 8, 8},    {9, 16, 8},  {14, 8, 14},
                                         {15, 16, 14}, {16, 8, 16}, {17, 16, 16}};
    for (const built_in& f : fonts) {
        font_tables.font_width_table[f.font] = f.width;
        font_tables.font_height_table[f.font] = f.height;
        font_tables.font_flag_table[f.font] = font_monospace;
    }
}

void font_glyphs_startup() {
    // Each glyph is 8 rows for 8x8 and 16 rows for 8x16, so every glyph takes 64 or 128 bytes.
    expand_glyph_rows(font_rom_8x8, 256 * 8, font_tables.glyph_table_8x8);
    expand_glyph_rows(font_rom_8x16, 256 * 16, font_tables.glyph_table_8x16);
}

const uint8_t* glyph_of(int32_t font, uint32_t c) {
    // Only the low byte picks a glyph: c = 0x141 draws glyph 0x41.
    c &= 255;
    switch (font) {
    case 8:
    case 9:
        return font_tables.glyph_table_8x8 + static_cast<std::ptrdiff_t>(64) * c;
    // The offset of 8 skips the glyph's first 8-pixel row, so the caller reads 14 rows (112 of its
    // 128 bytes).
    case 14:
    case 15:
        // The 8x14 look: rows 1 to 14 of the 8x16 glyph.
        return font_tables.glyph_table_8x16 + static_cast<std::ptrdiff_t>(128) * c + 8;
    case 16:
    case 17:
        return font_tables.glyph_table_8x16 + static_cast<std::ptrdiff_t>(128) * c;
    default:
        return nullptr;
    }
}
