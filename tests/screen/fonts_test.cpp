/*
 * Checks the font tables: the width, height and flag of each font number, the glyph pixel tables
 * built from the constant bitmaps at one byte per pixel, and glyph_of, which maps a font number
 * and character to the first row of a glyph eight bytes wide. The helpers row_is and glyph_is
 * compare every pixel of one row, or of a whole glyph, against a single value. They take the
 * glyph's row count from the font's own height table, so the same check works for 8-, 14- and
 * 16-row fonts.
 */
#include "screen_fixture.h"

#include "runtime/screen/font_data.h"
#include "runtime/screen/fonts.h"

namespace {
// A glyph row is eight bytes, one per pixel, so this looks at exactly one row of the working
// table.
bool row_is(const uint8_t* row, uint8_t value) {
    for (int x = 0; x < 8; ++x)
        if (row[x] != value) return false;
    return true;
}

bool glyph_is(int32_t font, uint32_t c, uint8_t value) {
    const uint8_t* glyph = glyph_of(font, c);
    // For font 14 this walks 14 rows that start one row into the 16-row glyph, so the tall glyph's
    // first and last rows are never examined.
    for (int row = 0; row < font_tables.font_height_table[font]; ++row)
        if (!row_is(glyph + row * 8, value)) return false;
    return true;
}
} // namespace

TEST_F(screen_test, font_metrics) {
    struct metrics {
        int32_t font, width, height, flags;
    };
    // Each odd number names the double-width form of the font below it: the same height, width 16.
    // Numbers without a font read as all zeros, and 48 is the last entry of a 49-entry table.
    const metrics cases[] = {{8, 8, 8, 16},   {9, 16, 8, 16},   {14, 8, 14, 16}, {15, 16, 14, 16},
                             {16, 8, 16, 16}, {17, 16, 16, 16}, {10, 0, 0, 0},   {13, 0, 0, 0},
                             {18, 0, 0, 0},   {31, 0, 0, 0},    {0, 0, 0, 0},    {48, 0, 0, 0}};
    EXPECT_EQ(font_tables.font_table_size, 49);
    for (const metrics& c : cases) {
        EXPECT_EQ(font_tables.font_width_table[c.font], c.width) << c.font;
        EXPECT_EQ(font_tables.font_height_table[c.font], c.height) << c.font;
        EXPECT_EQ(font_tables.font_flag_table[c.font], c.flags) << c.font;
        EXPECT_EQ(font_tables.loaded_font_table[c.font], 0) << c.font;
    }
}

TEST_F(screen_test, blank_and_solid_glyphs_in_every_font) {
    for (int32_t font : {8, 9, 14, 15, 16, 17}) {
        EXPECT_TRUE(glyph_is(font, 0, 0)) << font;
        EXPECT_TRUE(glyph_is(font, 32, 0)) << font;
        EXPECT_TRUE(glyph_is(font, 255, 0)) << font;
        // Character 219 is the solid block, so every pixel is 255. Characters 0, 32 and 255 are
        // fully blank in every font.
        EXPECT_TRUE(glyph_is(font, 219, 255)) << font;
        EXPECT_FALSE(glyph_is(font, 'A', 0)) << font;
    }
}

// Every working-table pixel is 255 where its constant glyph row has the bit set (bit 7 is
// the leftmost pixel) and 0 elsewhere.
TEST_F(screen_test, glyph_pixels_are_0_or_255) {
    struct table {
        const uint8_t* rom;
        const uint8_t* pixels;
        int rows;
    };
    const table tables[] = {{font_rom_8x8, font_tables.glyph_table_8x8, 256 * 8},
                            {font_rom_8x16, font_tables.glyph_table_8x16, 256 * 16}};
    for (const table& t : tables) {
        long ink = 0;
        for (int row = 0; row < t.rows; ++row)
            for (int x = 0; x < 8; ++x) {
                // A constant row byte of 0x80 lights only x = 0, because bit 7 is tested first and
                // 7 - x shifts it down to bit 0.
                uint8_t expected = (t.rom[row] >> (7 - x)) & 1 ? 255 : 0;
                ASSERT_EQ(t.pixels[row * 8 + x], expected) << "glyph row " << row << ", x " << x;
                ink += expected != 0;
            }
        EXPECT_GT(ink, 0) << "a font without ink";
    }
}

TEST_F(screen_test, glyph_lookup) {
    // An 8x8 glyph takes 8 rows of 8 bytes, 64 in all, so 'A' (65) starts at 64 * 65. An 8x16
    // glyph takes 128 bytes. The double-width numbers share the narrow tables.
    EXPECT_EQ(glyph_of(8, 65), font_tables.glyph_table_8x8 + 64 * 65);
    EXPECT_EQ(glyph_of(9, 65), font_tables.glyph_table_8x8 + 64 * 65);
    EXPECT_EQ(glyph_of(16, 65), font_tables.glyph_table_8x16 + 128 * 65);
    EXPECT_EQ(glyph_of(17, 65), font_tables.glyph_table_8x16 + 128 * 65);
    // Font 14 skips the first 8 bytes, one row, of the 8x16 glyph and uses rows 1 to 14 of it.
    EXPECT_EQ(glyph_of(14, 65), font_tables.glyph_table_8x16 + 128 * 65 + 8);
    EXPECT_EQ(glyph_of(15, 255), font_tables.glyph_table_8x16 + 128 * 255 + 8);
    // 321 and 65 share their low byte, so both find the same glyph.
    EXPECT_EQ(glyph_of(16, 256 + 65), glyph_of(16, 65)); // only the low byte counts
    // Every number without a glyph table, negative ones included, gives null rather than a pointer
    // into some other table.
    for (int32_t font : {0, 7, 10, 13, 18, 32, -1})
        EXPECT_EQ(glyph_of(font, 65), nullptr) << font;
}

// A vertical box line has ink in the top row of the 8x16 glyph; the 8x14 look drops it.
TEST_F(screen_test, font_14_loses_the_top_row) {
    const uint8_t* tall = glyph_of(16, 179);
    EXPECT_FALSE(row_is(tall, 0));
    EXPECT_EQ(glyph_of(14, 179), tall + 8);
    // The letter shapes keep their ink: the 14 rows still show an 'A'.
    EXPECT_FALSE(glyph_is(14, 'A', 0));
}
