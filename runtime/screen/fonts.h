// The built-in bitmap fonts (8x8, 8x14, 8x16 and their double-width variants), the font
// metric tables and the code page 437 to Unicode table.
// Threads: filled at start-up, then only read.
#pragma once

#include <cstdint>

extern int32_t* font_width_table;  // indexed by font number
extern int32_t* font_height_table;
extern int32_t* font_flag_table;
extern int32_t* loaded_font_table;
extern int32_t font_table_size;    // entries in each metric table (49 at start)

enum : int32_t {
    font_bold = 1,
    font_italic = 2,
    font_underline = 4,
    font_dont_blend = 8,
    font_monospace = 16,
    font_unicode = 32,
};

extern uint8_t glyph_table_8x8[256 * 64];   // working copies; one byte per pixel
extern uint8_t glyph_table_8x16[256 * 128];
extern uint16_t code_page_table[256];

// Start-up: the metric rows of the built-in fonts.
void font_metrics_startup();
// Start-up: copies the constant glyph data into the working tables.
void font_glyphs_startup();
// Cell width and height of a font from the metric tables; 0 for numbers outside them.
int32_t font_cell_width(int32_t font);
int32_t font_cell_height(int32_t font);

// First glyph row of byte c in built-in font f (8 bytes per row), nullptr for other fonts.
const uint8_t* glyph_of(int32_t font, uint32_t c);
