/*
 * Checks the scroll that new_line performs when the cursor is on or below the bottom row of the
 * text region. The region's rows move up one cell height, its bottom row is filled with the
 * background, the cursor goes to column 1 of the bottom row, and rows outside the region stay. The
 * cases cover 1-byte pages with fonts 16, 14 and 8, a 4-byte page, a text page, form feed on a
 * text page, and regions reaching past the page. scrolled() computes the expected 1-byte pixels.
 */
#include "tests/screen/text_fixture.h"

#include "runtime/screen/text_print.h"

namespace {

using scroll_test = text_print_fixture;

// Pixel row y of a 1-byte page after the text region top..bottom (cell height h) scrolled
// once over a painted picture, filled with fill.
uint8_t scrolled(int x, int y, int top, int bottom, int h, uint8_t fill) {
    // Computes the 1-based text row of pixel row y. For h = 16 and y = 470 it is row 30. For h =
    // 14, rows 476 to 479 give row 35, which is outside any region ending at 34, so those pixels
    // keep the picture.
    int row = y / h + 1;
    if (row < top || row > bottom) return picture(x, y);
    if (row == bottom) return fill;
    // Pixel rows inside the region above the bottom take the pixel one cell height lower.
    return picture(x, y + h);
}

struct graphics_scroll_case {
    const char* name;
    int top, bottom;
    int cursor_row;
    uint32_t background;
    int font, cell_height;
};

TEST_F(scroll_test, new_line_scrolls_the_region_of_a_graphics_page) {
    // In the case with the cursor below the region, row 20 is under a region ending at 10. The
    // region still scrolls and the cursor moves up to row 10. Font 8 gives 480 / 8 = 60 rows.
    const graphics_scroll_case cases[] = {
        {"fresh page: rows 1 to 29, row 30 untouched", 1, 29, 29, 0, 16, 16},
        {"the prompt's one-row region", 30, 30, 30, 0, 16, 16},
        {"inner region, background to its low 8 bits", 5, 10, 10, 0x1F3, 16, 16},
        {"cursor below the region", 5, 10, 20, 4, 16, 16},
        {"font 14: the pixel rows below row 34 stay", 1, 34, 34, 9, 14, 14},
        {"font 8", 3, 60, 60, 9, 8, 8},
    };
    for (const graphics_scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        use(page);
        page.record.font = c.font;
        page.record.background_colour = c.background;
        page.record.text_top_row = int16_t(c.top);
        page.record.text_bottom_row = int16_t(c.bottom);
        page.record.cursor_row = int16_t(c.cursor_row);
        page.record.cursor_column = 17;
        new_line();
        EXPECT_EQ(page.record.cursor_row, c.bottom);
        EXPECT_EQ(page.record.cursor_column, 1);
        // Only the low 8 bits of the background reach a 1-byte page; 0x1F3 becomes 0xF3.
        uint8_t fill = uint8_t(c.background);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(page.byte(x, y), scrolled(x, y, c.top, c.bottom, c.cell_height, fill))
                    << x << "," << y;
        EXPECT_TRUE(page.guards_intact());
    }
}

TEST_F(scroll_test, new_line_inside_the_region_only_moves_the_cursor) {
    guarded_page page(640, 480, 1, false);
    paint_picture(page);
    std::vector<uint8_t> before = page.contents();
    use(page);
    // Row 10 is inside the constructor's region 1 to 29, so new_line only moves the cursor to row
    // 11, column 1.
    page.record.cursor_row = 10;
    page.record.cursor_column = 33;
    new_line();
    EXPECT_EQ(page.record.cursor_row, 11);
    EXPECT_EQ(page.record.cursor_column, 1);
    EXPECT_TRUE(page.contents() == before);
}

TEST_F(scroll_test, four_byte_page_scrolls_whole_pixels) {
    // Each pixel holds y * 1000 + x, so a copy from the wrong row or column shows up. Rows y 0 to
    // 15 must then hold the values of y + 16, y 16 to 31 the whole background word, and row 3
    // stays as it was.
    guarded_page page(64, 48, 4, false); // 8 columns, 3 rows of font 16
    use(page);
    page.record.text_bottom_row = 2;
    page.record.cursor_row = 2;
    page.record.background_colour = 0x80112233;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            page.word(x, y) = uint32_t(y * 1000 + x);
    new_line();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t want = y < 16   ? uint32_t((y + 16) * 1000 + x)
                            : y < 32 ? 0x80112233u
                                     : uint32_t(y * 1000 + x);
            ASSERT_EQ(page.word(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(scroll_test, text_page_scrolls_cells_and_blanks_the_bottom_row) {
    guarded_page page(80, 25, 2, true);
    use(page);
    // Foreground 20 is 16 + 4.
    page.record.foreground_colour = 20; // blink bit and colour 4
    page.record.background_colour = 9;  // only its low 3 bits reach a blank cell
    // Each cell's character is its row number and its attribute is its column number. A cell that
    // moves shows it came from one row lower and kept its own attribute.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            page.character(column, row) = uint8_t(row);
            page.attribute(column, row) = uint8_t(column);
        }
    page.record.cursor_row = 24;
    new_line();
    EXPECT_EQ(page.record.cursor_row, 24);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            SCOPED_TRACE(testing::Message() << column << "," << row);
            if (row < 24) {
                ASSERT_EQ(page.character(column, row), row + 1);
                ASSERT_EQ(page.attribute(column, row), column);
            } else if (row == 24) {
                ASSERT_EQ(page.character(column, row), 32);
                // 148 is background 9's low 3 bits (1) times 16, plus 128 for the foreground's bit
                // 16, plus colour 4.
                ASSERT_EQ(page.attribute(column, row), 1 * 16 + 128 + 4);
            } else {
                ASSERT_EQ(page.character(column, row), 25);
                ASSERT_EQ(page.attribute(column, row), column);
            }
        }
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(scroll_test, form_feed_blanks_every_cell_of_a_text_page) {
    guarded_page page(80, 25, 2, true);
    use(page);
    std::fill(page.record.pixels, page.record.pixels + page.size(), uint8_t(0x77));
    page.record.foreground_colour = 14;
    page.record.background_colour = 1;
    // Form feed blanks every row, including row 1 above the region top of 2, and homes the cursor
    // to row 2.
    page.record.text_top_row = 2;
    print("\x0c", 0);
    EXPECT_EQ(page.record.cursor_row, 2);
    EXPECT_EQ(page.record.cursor_column, 1);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(page.character(column, row), 32);
            // 0x1E is foreground 14 plus background 1 times 16.
            ASSERT_EQ(page.attribute(column, row), 0x1E);
        }
    EXPECT_TRUE(page.guards_intact());
}

struct stale_region_case {
    const char* name;
    int top, bottom;
    int first_row, last_row; // rows that scroll, 0 for none
};

// Only the part of the region that lies on the page's rows 1 to 30 scrolls. A region that is
// wholly outside the page, or whose top is below its bottom, scrolls nothing. The cursor starts
// one row below the bottom (row 1 for a negative bottom), and afterwards cursor_row equals the
// stored bottom even when that row is off the page.
TEST_F(scroll_test, stale_regions_scroll_only_rows_of_the_page) {
    const stale_region_case cases[] = {
        {"top 0", 0, 10, 1, 10},
        {"bottom beyond the page", 25, 40, 25, 30},
        {"region below the page", 40, 50, 0, 0},
        {"negative region", -5, -2, 0, 0},
        {"top above bottom", 12, 8, 0, 0},
    };
    for (const stale_region_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        use(page);
        page.record.text_top_row = int16_t(c.top);
        page.record.text_bottom_row = int16_t(c.bottom);
        page.record.cursor_row = int16_t(std::max(c.bottom, 0) + 1);
        new_line();
        EXPECT_EQ(page.record.cursor_row, c.bottom);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t want = c.first_row == 0 ? picture(x, y)
                                                : scrolled(x, y, c.first_row, c.last_row, 16, 0);
                ASSERT_EQ(page.byte(x, y), want) << x << "," << y;
            }
        EXPECT_TRUE(page.guards_intact());
    }
}

} // namespace
