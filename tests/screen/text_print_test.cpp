/*
 * Checks print_string and the calls around it. The cases are a prompt on a one-row bottom region,
 * wrapping and the held line end at the right edge, tab stops, cursor control codes, the bell's
 * wait, control characters turned off, form feed, four-byte codes of a unicode font,
 * set_text_region's bounds, and a pending error blocking every call. Most tests use a fresh
 * 640x480 1-byte page with font 16, which gives 80 columns and 30 rows, whose region the
 * constructor sets to rows 1 to 29. They then check the cursor, line_end_hold and pixels.
 */
#include "tests/screen/text_fixture.h"

#include "runtime/screen/text_print.h"

#include <chrono>

namespace {

using print_test = text_print_fixture;

TEST_F(print_test, prompt_row_clears_the_bottom_row_and_prints_the_prompt) {
    guarded_page page(640, 480, 1, false);
    paint_picture(page);
    use(page);

    // Makes the last row (pixel rows 464 to 479) a region of its own. The cursor moves to its
    // column 1.
    set_text_region(30, 30, text_region_passed_bounds);
    // Ending a line on the region's only row scrolls that row. The row is refilled with background
    // 0 and the cursor stays on row 30.
    print("", -1);
    EXPECT_EQ(page.record.cursor_row, 30);
    EXPECT_EQ(page.record.cursor_column, 1);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(page.byte(x, y), y >= 464 ? 0 : picture(x, y)) << x << "," << y;

    const std::string prompt = "Press any key to continue";
    print(prompt, 0);
    EXPECT_EQ(page.record.cursor_row, 30);
    // 25 characters from column 1 leave the cursor on column 26 with no hold, since the edge is
    // not reached.
    EXPECT_EQ(page.record.cursor_column, 26);
    EXPECT_EQ(page.record.line_end_hold, 0);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(glyph_at(page, i * 8, 464, uint8_t(prompt[i]), 15, 0));
    // On the bottom row, the check starts at x = 25 * 8 = 200, past the prompt's glyphs, which
    // were checked above.
    for (int y = 0; y < 480; ++y)
        for (int x = y >= 464 ? 200 : 0; x < 640; ++x)
            ASSERT_EQ(page.byte(x, y), y >= 464 ? 0 : picture(x, y)) << x << "," << y;
    EXPECT_TRUE(page.guards_intact());
}

struct line_end_case {
    const char* name;
    std::string first;
    int32_t first_line_end;
    bool second_given;
    std::string second;
    int32_t second_line_end;
    int row, column, hold;
};

// The cursor starts at row 5, column 1. A new line never scrolls here because row 6 is above the
// bottom, 29.
TEST_F(print_test, right_edge_and_held_line_end) {
    const std::string eighty(80, 'x');
    // "CR and LF" prints 'A' on row 5. CR moves to row 6, LF to row 7, and line end 1 to row 8, so
    // each ends its own line. An 80-character print that also has a line end moves down only once,
    // not once for the edge and again for the line end.
    const line_end_case cases[] = {
        {"80 without line end hold on column 80", eighty, 0, false, "", 0, 5, 80, 1},
        {"a print after the hold starts a new line", eighty, 0, true, "A", 0, 6, 2, 0},
        {"an empty print with line end ends the held line once", eighty, 0, true, "", -1, 6, 1, 0},
        {"an empty print without line end keeps the hold", eighty, 0, true, "", 0, 5, 80, 1},
        {"80 with line end give one new line", eighty, -1, false, "", 0, 6, 1, 0},
        {"81 wrap the last one onto the next row", eighty + "y", 0, false, "", 0, 6, 2, 0},
        {"an empty print with line end", "", 1, false, "", 0, 6, 1, 0},
        {"CR and LF each end a line", "A\r\n", 1, false, "", 0, 8, 1, 0},
        {"79 stop inside the row", std::string(79, 'x'), 0, false, "", 0, 5, 80, 0},
    };
    for (const line_end_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        use(page);
        page.record.cursor_row = 5;
        print(c.first, c.first_line_end);
        if (c.second_given) print(c.second, c.second_line_end);
        EXPECT_EQ(page.record.cursor_row, c.row);
        EXPECT_EQ(page.record.cursor_column, c.column);
        EXPECT_EQ(page.record.line_end_hold, c.hold);
    }
}

TEST_F(print_test, wrapped_and_held_characters_land_in_the_right_cells) {
    guarded_page page(640, 480, 1, false);
    use(page);
    page.record.cursor_row = 5;
    // 'P' is the 80th character, so it lands in column 80 of row 5, at pixel (632, 64), and the
    // line end is held.
    print(std::string(79, 'x') + "P", 0);
    EXPECT_TRUE(glyph_at(page, 79 * 8, 4 * 16, 'P', 15, 0));
    // The held line end is spent on the next character: 'A' goes to column 1 of row 6 (y = 80).
    print("A", 0);
    EXPECT_TRUE(glyph_at(page, 0, 5 * 16, 'A', 15, 0));
    EXPECT_TRUE(glyph_at(page, 79 * 8, 4 * 16, 'P', 15, 0)) << "the held cell is not redrawn";

    // From column 2: the 79th character fills column 80 and the wrap puts "P" in column 1.
    print(std::string(79, 'x') + "P", 0);
    // Row 7 starts at y = 6 * 16 = 96.
    EXPECT_TRUE(glyph_at(page, 0, 6 * 16, 'P', 15, 0));
    EXPECT_EQ(page.record.cursor_column, 2);
}

struct tab_case {
    int from, to;
};

// Stops are the column after each multiple of 8: 1 to 8 go to 9, 9 to 16 go to 17, and 73 goes to
// 81. Since 81 is past the last column, 'A' wraps to column 1 of the next row.
TEST_F(print_test, tab_moves_to_the_next_column_after_a_multiple_of_8) {
    for (tab_case c : {tab_case{1, 9}, {8, 9}, {9, 17}, {2, 9}, {16, 17}, {73, 81}}) {
        SCOPED_TRACE(c.from);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        use(page);
        page.record.cursor_row = 3;
        page.record.cursor_column = int16_t(c.from);
        print("\tA", 0);
        int column = c.to > 80 ? 1 : c.to;
        int row = c.to > 80 ? 4 : 3;
        EXPECT_EQ(page.record.cursor_row, row);
        EXPECT_EQ(page.record.cursor_column, column + 1);
        // A cell's top-left pixel is ((column - 1) * 8, (row - 1) * 16).
        EXPECT_TRUE(glyph_at(page, (column - 1) * 8, (row - 1) * 16, 'A', 15, 0));
        // The skipped cells are drawn as spaces: background only.
        for (int cell = c.from; cell < std::min(c.to, 81); ++cell)
            EXPECT_TRUE(glyph_at(page, (cell - 1) * 8, 32, ' ', 15, 0)) << cell;
    }
}

// From column 78, the next stop would be 81. The tab stops on column 80 with the line end held,
// and the row is unchanged, as after 80 printed characters.
TEST_F(print_test, tab_as_last_character_holds_the_line_end_at_the_edge) {
    guarded_page page(640, 480, 1, false);
    use(page);
    page.record.cursor_column = 78;
    print("\t", 0);
    EXPECT_EQ(page.record.cursor_column, 80);
    EXPECT_EQ(page.record.cursor_row, 1);
    EXPECT_EQ(page.record.line_end_hold, 1);
}

TEST_F(print_test, tab_on_a_page_narrower_than_a_tab_stop_ends) {
    // The constructor's region would be row 1 only (max(2 - 1, 1)). The test sets the bottom to 2
    // so that the new line does not scroll.
    guarded_page page(40, 32, 1, false); // 5 columns, 2 rows
    use(page);
    page.record.text_bottom_row = 2;
    // The next stop, 9, is past the 5 columns, so the tab ends row 1. 'Z' lands in column 1 of row
    // 2.
    print("\tZ", 0);
    EXPECT_EQ(page.record.cursor_row, 2);
    EXPECT_EQ(page.record.cursor_column, 2);
    EXPECT_TRUE(glyph_at(page, 0, 16, 'Z', 15, 0));
    EXPECT_TRUE(page.guards_intact());
}

struct cursor_case {
    const char* name;
    uint8_t code;
    int column, row;
    int top, bottom;
    int want_column, want_row;
};

// As the cases show, 11 homes the cursor to column 1 of the region top. Codes 28 and 29 move right
// and left, wrapping between column 80 and column 1 of the next or previous row only while that
// row stays inside the region. Codes 30 and 31 move up and down but stop at the region's top and
// bottom, and do nothing when the cursor is already outside the region. Codes 10 and 13 move to
// column 1 of the next row.
TEST_F(print_test, cursor_control_codes) {
    const cursor_case cases[] = {
        {"11 homes to the region top", 11, 40, 12, 5, 20, 1, 5},
        {"28 advances", 28, 40, 12, 5, 20, 41, 12},
        {"28 wraps above the bottom", 28, 80, 12, 5, 20, 1, 13},
        {"28 stops at the last column on the bottom", 28, 80, 20, 5, 20, 80, 20},
        {"28 advances on the bottom", 28, 79, 20, 5, 20, 80, 20},
        {"28 stops below the bottom", 28, 80, 25, 5, 20, 80, 25},
        {"29 moves left", 29, 40, 12, 5, 20, 39, 12},
        {"29 goes back a row from column 1", 29, 1, 12, 5, 20, 80, 11},
        {"29 stays at column 1 of the top", 29, 1, 5, 5, 20, 1, 5},
        {"29 stays at column 1 below the bottom", 29, 1, 25, 5, 20, 1, 25},
        {"29 goes back a row from the bottom", 29, 1, 20, 5, 20, 80, 19},
        {"30 moves up", 30, 7, 12, 5, 20, 7, 11},
        {"30 stays on the top", 30, 7, 5, 5, 20, 7, 5},
        {"30 stays below the bottom", 30, 7, 25, 5, 20, 7, 25},
        {"30 moves up from the bottom", 30, 7, 20, 5, 20, 7, 19},
        {"31 moves down", 31, 7, 12, 5, 20, 7, 13},
        {"31 stays on the bottom", 31, 7, 20, 5, 20, 7, 20},
        {"31 stays above the top", 31, 7, 3, 5, 20, 7, 3},
        {"31 moves down from the top", 31, 7, 5, 5, 20, 7, 6},
        {"10 ends the line", 10, 7, 12, 5, 20, 1, 13},
        {"13 ends the line", 13, 7, 12, 5, 20, 1, 13},
    };
    for (const cursor_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        paint_picture(page);
        std::vector<uint8_t> before = page.contents();
        use(page);
        page.record.text_top_row = int16_t(c.top);
        page.record.text_bottom_row = int16_t(c.bottom);
        page.record.cursor_column = int16_t(c.column);
        page.record.cursor_row = int16_t(c.row);
        print(std::string(1, char(c.code)), 0);
        EXPECT_EQ(page.record.cursor_column, c.want_column);
        EXPECT_EQ(page.record.cursor_row, c.want_row);
        // Every case stays inside rows 5 to 20, so 10 and 13 do not scroll. No code may change a
        // pixel.
        EXPECT_TRUE(page.contents() == before) << "a control code drew something";
    }
}

TEST_F(print_test, bell_waits_and_draws_nothing_while_control_characters_act) {
    guarded_page page(640, 480, 1, false);
    paint_picture(page);
    std::vector<uint8_t> before = page.contents();
    use(page);
    auto start = std::chrono::steady_clock::now();
    print("\a", 0);
    auto waited = std::chrono::steady_clock::now() - start;
    // The check uses the real clock, so the print must block for about a quarter of a second.
    EXPECT_GE(waited, std::chrono::milliseconds(245));
    EXPECT_EQ(page.record.cursor_column, 1);
    EXPECT_TRUE(page.contents() == before);
}

TEST_F(print_test, control_characters_off_draws_them_as_glyphs_at_once) {
    guarded_page page(640, 480, 1, false);
    use(page);
    // Argument 2 turns control characters off and argument 1 turns them back on, as the checks
    // here and at the end show.
    set_control_characters(2);
    EXPECT_NE(text_output.control_characters_off, 0);
    auto start = std::chrono::steady_clock::now();
    print(std::string("\a\t\r\n\x0c\x1c", 6), 0);
    // With control characters off, the bell does not wait, so the whole print finishes well under
    // the bell's 245 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // All six codes drew a glyph and advanced one column each, from column 1 to column 7, without
    // moving down.
    EXPECT_EQ(page.record.cursor_column, 7);
    EXPECT_EQ(page.record.cursor_row, 1);
    const uint8_t drawn[] = {7, 9, 13, 10, 12, 28};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(glyph_at(page, i * 8, 0, drawn[i], 15, 0));

    set_control_characters(1);
    EXPECT_EQ(text_output.control_characters_off, 0);
}

TEST_F(print_test, form_feed_clears_the_page_and_homes_to_the_region_top) {
    guarded_page page(640, 480, 1, false);
    paint_picture(page);
    use(page);
    // With mask 255 on this page, the page is filled with 0xF3.
    page.record.background_colour = 0x1F3; // stored through the colour mask
    page.record.text_top_row = 3;
    page.record.cursor_column = 30;
    page.record.cursor_row = 10;
    print("\x0cP", 0);
    // Form feed homes the cursor to column 1 of the region top, row 3. 'P' then fills that cell
    // and leaves the cursor on column 2.
    EXPECT_EQ(page.record.cursor_row, 3);
    EXPECT_EQ(page.record.cursor_column, 2);
    EXPECT_TRUE(glyph_at(page, 0, 32, 'P', 15, 0xF3));
    // Every pixel outside 'P's cell (x 0 to 7, y 32 to 47) must hold the masked background,
    // including rows above the region top.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (y < 32 || y >= 48 || x >= 8) {
                ASSERT_EQ(page.byte(x, y), 0xF3) << x << "," << y;
            }
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(print_test, unicode_font_reads_four_byte_codes) {
    guarded_page page(640, 480, 1, false);
    use(page);
    // Turning font_unicode on for font 16 makes print read four bytes per character.
    font_tables.font_flag_table[16] |= font_unicode;
    // 'A', a code beyond the glyph tables (nothing drawn), a line feed, 'B', and two
    // stray bytes that do not make a code.
    const std::string text("A\0\0\0\x41\x01\0\0\n\0\0\0B\0\0\0\x43\0", 18);
    // The low byte comes first, as 'A' shows. The second code is 0x41 0x01 0 0, which is 0x141 =
    // 321, past the 256 glyphs. The last two bytes are too few for a code and are dropped, so the
    // cursor ends at row 2, column 2, after 'B'.
    print(text, 0);
    EXPECT_EQ(page.record.cursor_row, 2);
    EXPECT_EQ(page.record.cursor_column, 2);
    EXPECT_TRUE(glyph_at(page, 0, 0, 'A', 15, 0));
    EXPECT_TRUE(glyph_at(page, 8, 0, 0, 0, 0)) << "an unknown code draws nothing";
    EXPECT_TRUE(glyph_at(page, 0, 16, 'B', 15, 0));
    EXPECT_TRUE(glyph_at(page, 8, 16, 0, 0, 0));
}

struct region_case {
    const char* name;
    int32_t top, bottom;
    uint32_t passed;
    bool error;
    int want_top, want_bottom;
};

// Valid regions satisfy 1 <= top <= bottom <= 30 on this page. An invalid region sets pending
// error 5 and leaves the region, cursor and hold as they were. A valid region moves the cursor to
// column 1 of the new top and clears the hold. With passed set to 0, the arguments are ignored and
// the region becomes the whole page, 1 to 30.
TEST_F(print_test, set_text_region) {
    const uint32_t given = text_region_passed_bounds;
    const region_case cases[] = {
        {"top 0", 0, 5, given, true, 4, 20},
        {"bottom beyond the last row", 1, 31, given, true, 4, 20},
        {"top above bottom", 6, 5, given, true, 4, 20},
        {"top beyond the last row", 31, 31, given, true, 4, 20},
        {"negative bottom", 1, -1, given, true, 4, 20},
        {"last row alone", 30, 30, given, false, 30, 30},
        {"whole page", 1, 30, given, false, 1, 30},
        {"one row", 7, 7, given, false, 7, 7},
        {"without bounds", 0, 0, 0, false, 1, 30},
    };
    for (const region_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(640, 480, 1, false);
        use(page);
        page.record.text_top_row = 4;
        page.record.text_bottom_row = 20;
        page.record.cursor_column = 9;
        page.record.cursor_row = 11;
        page.record.line_end_hold = 1;
        set_text_region(c.top, c.bottom, c.passed);
        EXPECT_EQ(errors.pending_error.load(), c.error ? 5u : 0u);
        EXPECT_EQ(page.record.text_top_row, c.want_top);
        EXPECT_EQ(page.record.text_bottom_row, c.want_bottom);
        EXPECT_EQ(page.record.cursor_column, c.error ? 9 : 1);
        EXPECT_EQ(page.record.cursor_row, c.error ? 11 : c.want_top);
        EXPECT_EQ(page.record.line_end_hold, c.error ? 1 : 0);
        // The errors state is global, and a pending error would block the next case's
        // set_text_region.
        errors.pending_error.store(0);
    }
}

// Row 29 is the region bottom, so the CR, LF and line end would scroll if print ran. The page
// would then change visibly.
TEST_F(print_test, a_pending_error_stops_every_operation) {
    guarded_page page(640, 480, 1, false);
    paint_picture(page);
    std::vector<uint8_t> before = page.contents();
    use(page);
    page.record.cursor_row = 29;
    errors.pending_error.store(7);
    print("Hello\r\n", -1);
    new_line();
    draw_character('X');
    set_text_region(1, 1, text_region_passed_bounds);
    clear_write_page();
    set_control_characters(2);
    EXPECT_EQ(errors.pending_error.load(), 7u);
    EXPECT_EQ(text_output.control_characters_off, 0);
    EXPECT_EQ(page.record.cursor_row, 29);
    EXPECT_EQ(page.record.cursor_column, 1);
    EXPECT_EQ(page.record.text_top_row, 1);
    // Rows 1 to 29 are the constructor's region, unchanged by the rejected set_text_region(1, 1).
    EXPECT_EQ(page.record.text_bottom_row, 29);
    EXPECT_TRUE(page.contents() == before);
}

} // namespace
