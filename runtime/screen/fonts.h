// The built-in bitmap fonts (8x8, 8x14, 8x16 and their double-width variants) and the font
// metric tables. Glyph n draws byte n's character of code page 437
// (runtime/base/code_page_437.h).
// Threads: filled at start-up, then only read.
#pragma once

#include <cstdint>

// Entries of each font metric table at start.
constexpr int32_t font_table_entries = 49;

// The font metric tables, indexed by font number, and the working glyph tables. Start-up
// writes them (font_metrics_startup, font_glyphs_startup); afterwards the program thread's
// text output and the display loop's text frames only read them.
struct font_state {
    // Storage of the metric tables below.
    int32_t width_entries[font_table_entries] = {};
    int32_t height_entries[font_table_entries] = {};
    int32_t flag_entries[font_table_entries] = {};
    int32_t loaded_entries[font_table_entries] = {};
    int32_t* font_width_table = width_entries; // cell width; 0 for proportional fonts
    int32_t* font_height_table = height_entries;
    int32_t* font_flag_table = flag_entries;      // font_bold ... font_unicode bits
    int32_t* loaded_font_table = loaded_entries;  // nonzero: a font the program loaded
    int32_t font_table_size = font_table_entries; // entries in each metric table
    uint8_t glyph_table_8x8[256 * 64] = {};       // working copies; one byte per pixel
    uint8_t glyph_table_8x16[256 * 128] = {};
};
extern font_state font_tables;

enum : int32_t {
    font_bold = 1,
    font_italic = 2,
    font_underline = 4,
    font_dont_blend = 8,
    font_monospace = 16,
    font_unicode = 32,
};

// Start-up: the metric rows of the built-in fonts (other rows are left as they are).
void font_metrics_startup();
// Start-up: copies the constant glyph data into the working tables.
void font_glyphs_startup();
// Cell width and height of a font from the metric tables; 0 for numbers outside them.
int32_t font_cell_width(int32_t font);
int32_t font_cell_height(int32_t font);

// First glyph row of byte c in built-in font f (8 bytes per row), nullptr for other fonts.
const uint8_t* glyph_of(int32_t font, uint32_t c);
