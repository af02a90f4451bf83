/*
 * Checks what draw_character and print write into a page. The cases cover which pixels each print
 * mode writes, how colours are stored on 1-byte and 4-byte pages, the cell sizes of the built-in
 * fonts, and the character and attribute cells of a text page. They also cover the held line end
 * at a text page's right edge and cursors that lie off the grid. Each test builds a guarded_page
 * and points the write page at it with use. It then sets record fields directly, draws, and
 * compares every byte with picture() and test_ink.
 */
#include "tests/screen/text_fixture.h"

#include "runtime/screen/text_print.h"

namespace {

using draw_test = text_print_fixture;

// The print_mode value under test, and whether glyph (ink) pixels and background (paper) pixels
// are expected to change.
struct mode_case {
    uint8_t mode;
    bool ink, paper;
};

TEST_F(draw_test, print_modes_choose_the_pixels_written) {
    // As the expectations state, mode 1 writes only ink pixels, mode 2 only paper pixels and mode
    // 3 both. Pixels that are not written must keep the painted picture.
    for (mode_case c : {mode_case{1, true, false}, {2, false, true}, {3, true, true}}) {
        SCOPED_TRACE(int(c.mode));
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        use(page);
        page.record.print_mode = c.mode;
        page.record.background_colour = 3;
        // With the default font 16 (an 8x16 cell), column 11 and row 4 put the cell's top-left
        // pixel at x = (11 - 1) * 8 = 80 and y = (4 - 1) * 16 = 48. This is why the loop below
        // subtracts 80 and 48.
        page.record.cursor_column = 11;
        page.record.cursor_row = 4;
        draw_character('P');
        // draw_character leaves the cursor where it is; the print tests show that print advances
        // it.
        EXPECT_EQ(page.record.cursor_column, 11) << "drawing does not move the cursor";
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                int row = y - 48, column = x - 80;
                uint8_t want = picture(x, y);
                if (row >= 0 && row < 16 && column >= 0 && column < 8) {
                    bool ink = test_ink('P', row, column);
                    // The constructor sets foreground 15 for 1-byte graphics pages.
                    if (ink && c.ink) want = 15;
                    if (!ink && c.paper) want = 3;
                }
                // ASSERT stops at the first wrong pixel, so a broken mode reports one coordinate
                // instead of thousands of failures.
                ASSERT_EQ(page.byte(x, y), want) << x << "," << y;
            }
    }
}

// With colour mask 15, foreground 0x1F is stored as 0x0F and background 0x12 is stored as 0x02.
TEST_F(draw_test, one_byte_pages_store_colours_through_the_mask) {
    guarded_page page(640, 480, 1, false);
    use(page);
    page.record.colour_mask = 15;
    page.record.foreground_colour = 0x1F;
    page.record.background_colour = 0x12;
    // The solid block fills the cell with ink first. Because the cursor does not move, 'A' then
    // overwrites the same cell, and its paper pixels must replace the block's ink with 0x02.
    draw_character(219);
    draw_character('A');
    EXPECT_TRUE(glyph_at(page, 0, 0, 'A', 0x0F, 0x02));
}

// A 64x48 page with font 16 holds 8 columns and 3 rows. Column 2, row 3 starts at pixel (8, 32).
// The colour words are compared whole because the constructor gives 4-byte pages the mask
// 0xFFFFFFFF.
TEST_F(draw_test, four_byte_pages_store_the_colour_words) {
    guarded_page page(64, 48, 4, false);
    use(page);
    page.record.foreground_colour = 0xFFAABBCC;
    page.record.background_colour = 0x80010203;
    page.record.cursor_column = 2;
    page.record.cursor_row = 3;
    draw_character('A');
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 8; ++column)
            ASSERT_EQ(page.word(8 + column, 32 + row),
                      test_ink('A', row, column) ? 0xFFAABBCCu : 0x80010203u);
    // The pixels just left and right of the 8-pixel cell keep the zero fill from the constructor.
    EXPECT_EQ(page.word(7, 32), 0u);
    EXPECT_EQ(page.word(16, 32), 0u);
    EXPECT_TRUE(page.guards_intact());
}

// Expected geometry per font number: the cell size in pixels, which of the 16 test glyph rows
// appear, and how many columns fit across 640 pixels.
struct font_case {
    const char* name;
    int font;
    int cell_width, cell_height;
    int glyph_rows, first_glyph_row;
    int columns;
};

TEST_F(draw_test, built_in_fonts_on_graphics_pages) {
    const font_case cases[] = {
        {"8x8", 8, 8, 8, 8, 0, 80},
        {"8x14 leaves out the first glyph row", 14, 8, 14, 14, 1, 80},
        {"8x16", 16, 8, 16, 16, 0, 80},
        {"double-width 9 draws the 8x8 glyph in a 16-pixel cell", 9, 16, 8, 8, 0, 40},
        {"double-width 15", 15, 16, 14, 14, 1, 40},
        {"double-width 17", 17, 16, 16, 16, 0, 40},
    };
    for (const font_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        use(page);
        page.record.font = c.font;
        page.record.cursor_row = 3;
        page.record.cursor_column = 2;
        // The cursor is at row 3, column 2, so the block lands in column 2 (x = cell_width) and
        // glyph 1 lands in column 3 (x = 2 * cell_width). Both are at y = 2 * cell_height.
        print("\xDB\x01", 0); // a solid block, then a patterned glyph
        int y0 = 2 * c.cell_height;
        int x_solid = c.cell_width;
        int x_face = 2 * c.cell_width;
        EXPECT_TRUE(glyph_at(page, x_solid, y0, 219, 15, 0, c.glyph_rows, c.first_glyph_row));
        EXPECT_TRUE(glyph_at(page, x_face, y0, 1, 15, 0, c.glyph_rows, c.first_glyph_row));
        // Pixels of the cell the glyph does not cover keep the picture.
        for (int y = y0; y < y0 + c.cell_height; ++y)
            for (int x = x_solid + 8; x < x_face; ++x)
                ASSERT_EQ(page.byte(x, y), picture(x, y)) << x << "," << y;
        // The first pixel row below the cell keeps the picture. This shows that a 14-row or 8-row
        // font does not spill into the next text row.
        EXPECT_EQ(page.byte(x_solid, y0 + c.cell_height), picture(x_solid, y0 + c.cell_height));

        // This is the last column (640 / cell_width). 'A' fills it, and 'B' wraps to column 1 of
        // row 4, leaving the cursor at column 2.
        page.record.cursor_column = int16_t(c.columns);
        print("AB", 0);
        EXPECT_EQ(page.record.cursor_row, 4) << "the right edge follows the cell width";
        EXPECT_EQ(page.record.cursor_column, 2);
        EXPECT_TRUE(page.guards_intact());
    }
}

// Colours set on a text page, and the attribute byte each printed cell should then carry.
struct attribute_case {
    uint32_t foreground, background;
    uint8_t attribute;
};

TEST_F(draw_test, text_page_cells_take_the_character_and_attribute) {
    const attribute_case cases[] = {
        {7, 0, 0x07},  {14, 1, 0x1E}, {15, 7, 0x7F}, {31, 1, 0x9F}, // blink bit from foreground 16
        {20, 9, 0x14}, // background 9 overflows 8 bits and is cut
    };
    // The expected attributes fit this rule: the foreground's low 4 bits, plus 128 when the
    // foreground has bit 16, plus the background times 16, kept to 8 bits. For example, 20 on 9
    // gives 4 + 128 + 144 = 276, whose low 8 bits are 0x14.
    for (attribute_case c : cases) {
        SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
        guarded_page page(80, 25, 2, true);
        use(page);
        page.record.foreground_colour = c.foreground;
        page.record.background_colour = c.background;
        page.record.cursor_column = 3;
        page.record.cursor_row = 5;
        print("Hi", 0);
        EXPECT_EQ(page.character(3, 5), 'H');
        EXPECT_EQ(page.character(4, 5), 'i');
        EXPECT_EQ(page.attribute(3, 5), c.attribute);
        EXPECT_EQ(page.attribute(4, 5), c.attribute);
        // The cell after "Hi" keeps the zero fill, so printing writes exactly two cells.
        EXPECT_EQ(page.character(5, 5), 0);
        EXPECT_EQ(page.record.cursor_column, 5);
    }
}

// The constructor sets text_bottom_row to 24 on this 25-row page, so row 24 is the bottom of the
// region.
TEST_F(draw_test, text_page_right_edge) {
    guarded_page page(80, 25, 2, true);
    use(page);
    page.record.cursor_row = 24;
    print(std::string(80, 'x'), 0);
    // The 80th character fills the last column. The cursor stays on column 80 with the line end
    // held instead of wrapping.
    EXPECT_EQ(page.record.cursor_column, 80);
    EXPECT_EQ(page.record.line_end_hold, 1);
    print("y", 0);
    // The hold's new line scrolls the region 1 to 24.
    EXPECT_EQ(page.record.cursor_row, 24);
    EXPECT_EQ(page.record.cursor_column, 2);
    EXPECT_EQ(page.character(1, 24), 'y');
    // The rest of row 24 is the blank row that scrolled in, filled with spaces.
    EXPECT_EQ(page.character(2, 24), 32);
    EXPECT_EQ(page.character(80, 23), 'x');
    EXPECT_EQ(page.character(1, 25), 0) << "the row below the region is not touched";
}

struct off_grid_case {
    int column, row;
};

// Column and row are 1-based. Column 0 or row 0 lies before the grid, column 81 lies past the 80
// columns of 640 / 8, and row 31 lies past the 30 rows of 480 / 16.
TEST_F(draw_test, a_cursor_off_the_grid_draws_nothing) {
    for (off_grid_case c :
         {off_grid_case{0, 1}, {1, 0}, {81, 1}, {1, 31}, {-3, -3}, {32767, 32767}}) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        std::vector<uint8_t> before = page.contents();
        use(page);
        page.record.cursor_column = int16_t(c.column);
        page.record.cursor_row = int16_t(c.row);
        draw_character(219);
        // Neither a pixel nor a guard byte changes. The solid block would change every pixel of
        // any cell it reached.
        EXPECT_TRUE(page.contents() == before);
        EXPECT_TRUE(page.guards_intact());
    }
}

} // namespace
