/*
 * Tests how frames are built from text pages. Each cell becomes a block of pixels drawn from the
 * 8x8 or 8x16 glyph tables at its font's cell size and coloured from its attribute, with blinking
 * and the cursor following the blink counter. Expected pixels are worked out here from the page
 * and glyph tables alone and compared with the frame. Later builds must redraw only what changed,
 * unless a palette change or a missing previous frame forces a full redraw.
 */
#include "tests/display/frame_test_support.h"

#include <string>

namespace {

// Fonts 9, 15 and 17 use 16-pixel-wide cells, where each glyph column covers two pixels. Fonts 14
// and 15 show glyph rows 1 to 14 of the 16.
struct font_case {
    int32_t font;
    int32_t cell_width;
    int32_t cell_height;
    bool from_8x8;
    int32_t first_glyph_row; // rows skipped at the top of the 16-row glyph
};

constexpr font_case font_cases[] = {
    {8, 8, 8, true, 0},     {9, 16, 8, true, 0},   {14, 8, 14, false, 1},
    {15, 16, 14, false, 1}, {16, 8, 16, false, 0}, {17, 16, 16, false, 0},
};

const font_case& font_case_of(int32_t font) {
    for (const font_case& f : font_cases)
        if (f.font == font) return f;
    // A font not listed, such as 10, falls back to the font 16 entry.
    return font_cases[4];
}

// Glyph c gets a pattern that differs per glyph, per row and per column, with ink in the
// top row so the 8x14 cut shows.
void set_glyph(uint32_t c, uint32_t seed) {
    // A glyph takes 128 bytes of the 8x16 table and 64 of the 8x8 one, one byte per pixel, and the
    // 8x8 copy gets the first 8 rows. A pixel is inked when row × 8 + column + seed is a multiple
    // of 3, so with seed 0 row 0 column 0 is inked.
    for (int32_t row = 0; row < 16; ++row)
        for (int32_t column = 0; column < 8; ++column) {
            uint8_t ink = (row * 8 + column + seed) % 3 == 0 ? 255 : 0;
            font_tables.glyph_table_8x16[c * 128 + row * 8 + column] = ink;
            if (row < 8) font_tables.glyph_table_8x8[c * 64 + row * 8 + column] = ink;
        }
}

void set_all_glyphs() {
    for (uint32_t c = 0; c < 256; ++c)
        set_glyph(c, c);
}

// What a text cell pixel must look like, worked out from the page alone.
uint32_t expected_pixel(const test_page& page, int32_t px, int32_t py, int32_t blink_phase) {
    const font_case& f = font_case_of(page.record.font);
    // The cell comes from dividing by the cell size. The glyph column scales the pixel's place in
    // the cell to 8, so in a 16-wide cell pixel 5 reads glyph column 5 × 8 / 16 = 2.
    int32_t x = px / f.cell_width;
    int32_t y = py / f.cell_height;
    size_t at = (size_t(y) * page.record.width + size_t(x)) * 2;
    uint8_t c = page.pixels[at];
    uint8_t a = page.pixels[at + 1];
    int32_t glyph_row = py % f.cell_height;
    int32_t glyph_column = (px % f.cell_width) * 8 / f.cell_width;
    uint8_t ink =
        f.from_8x8
            ? font_tables.glyph_table_8x8[c * 64 + glyph_row * 8 + glyph_column]
            : font_tables
                  .glyph_table_8x16[c * 128 + (glyph_row + f.first_glyph_row) * 8 + glyph_column];
    // The low four bits of the attribute are the foreground, bits 4 to 6 the background and bit 7
    // blink. In the blink phase a blinking cell shows only background. For 0x1F that is colour 15
    // on colour 1.
    uint32_t foreground = a & 15;
    uint32_t background = (a >> 4) & 7;
    if ((a & 0x80) && blink_phase) foreground = background;
    // The cursor is not modelled here, so tests that compare whole frames keep it hidden.
    return test_colour(ink ? foreground : background);
}

// Number of pixels of the frame that differ from what the page says.
int32_t wrong_pixels(const software_frame& frame, const test_page& page, int32_t blink_phase) {
    int32_t wrong = 0;
    for (int32_t py = 0; py < frame.height; ++py)
        for (int32_t px = 0; px < frame.width; ++px)
            wrong += frame.pixels[size_t(py) * frame.width + px] !=
                     expected_pixel(page, px, py, blink_phase);
    return wrong;
}

void fill_cells(test_page& page) {
    for (int32_t y = 0; y < page.record.height; ++y)
        for (int32_t x = 0; x < page.record.width; ++x)
            page.set_cell(x, y, static_cast<uint8_t>(x * 3 + y * 7),
                          static_cast<uint8_t>((x + y) & 0x7F));
}

// Pixel rows of cell (x, y) that are entirely in colour.
std::vector<int32_t> rows_in_colour(const software_frame& frame, int32_t x, int32_t y,
                                    int32_t cell_width, int32_t cell_height, uint32_t colour) {
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < cell_height; ++row) {
        bool all = true;
        for (int32_t column = 0; column < cell_width; ++column)
            all = all && pixel(frame, x * cell_width + column, y * cell_height + row) == colour;
        if (all) rows.push_back(row);
    }
    return rows;
}

} // namespace

using text_frames = frame_fixture;

TEST_F(text_frames, first_build_of_80_by_25_font_16_draws_every_cell) {
    set_all_glyphs();
    auto page = make_text_page(80, 25, 16);
    fill_cells(*page);
    show(page.get());

    int32_t slot = build();
    ASSERT_GE(slot, 0);
    const software_frame& frame = frames.frame_store[slot];
    // 80 columns of 8 pixels by 25 rows of 16 pixels gives 640 by 400.
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 400);
    EXPECT_EQ(wrong_pixels(frame, *page, 0), 0);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 1);
    EXPECT_TRUE(headless::shown_boxes().empty());
}

TEST_F(text_frames, every_text_font_has_its_cell_size_and_glyph_rows) {
    set_all_glyphs();
    for (const font_case& f : font_cases) {
        SCOPED_TRACE("font " + std::to_string(f.font));
        // The store is reset for each font, so each page's build is a first build that draws every
        // cell.
        frames_startup();
        auto page = make_text_page(3, 2, f.font);
        fill_cells(*page);
        show(page.get());
        int32_t slot = build();
        ASSERT_GE(slot, 0);
        EXPECT_EQ(frames.frame_store[slot].width, 3 * f.cell_width);
        EXPECT_EQ(frames.frame_store[slot].height, 2 * f.cell_height);
        EXPECT_EQ(wrong_pixels(frames.frame_store[slot], *page, 0), 0);
    }
}

TEST_F(text_frames, font_14_leaves_out_the_top_glyph_row) {
    // A box-drawing line with ink only in row 0 of the 16-row glyph.
    std::memset(font_tables.glyph_table_8x16 + 0xC4 * 128, 0, 128);
    for (int32_t column = 0; column < 8; ++column)
        font_tables.glyph_table_8x16[0xC4 * 128 + column] = 255;
    // Font 14 starts at glyph row 1, so the ink in row 0 never shows. All 14 rows are background
    // colour 0 from attribute 0x07.
    auto page = make_text_page(1, 1, 14);
    page->set_cell(0, 0, 0xC4, 0x07);
    show(page.get());
    ASSERT_GE(build(), 0);
    const software_frame& frame = newest();
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(pixel(frame, x, y), test_colour(0)) << x << "," << y;
}

TEST_F(text_frames, a_page_in_a_font_without_text_glyphs_builds_nothing) {
    auto page = make_text_page(4, 4, 10);
    show(page.get());
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(count_state(frame_free), 3);
}

TEST_F(text_frames, unchanged_page_builds_nothing_but_advances_the_stamp) {
    auto page = make_text_page(80, 25, 16);
    show(page.get());
    ASSERT_GE(build(), 0);
    uint64_t after_first = frames.latest_frame_stamp.load();

    // The all-zero page is unchanged, so no slot becomes ready and none is left building, while
    // the stamp still advances.
    EXPECT_EQ(build(), -1);
    EXPECT_GT(frames.latest_frame_stamp.load(), after_first);
    EXPECT_EQ(count_state(frame_ready), 1);
    EXPECT_EQ(count_state(frame_building), 0);
}

TEST_F(text_frames, only_changed_cells_are_redrawn) {
    set_all_glyphs();
    auto page = make_text_page(4, 2, 16);
    page->set_cell(0, 0, 'B', 0x07);
    page->set_cell(1, 0, 'B', 0x07);
    show(page.get());
    ASSERT_GE(build(), 0);

    // A new glyph shape only reaches cells that are redrawn.
    set_glyph('B', 1);
    // Only cell (1, 0) changes, so only it is redrawn with the new shape. Cell (0, 0), at pixels 0
    // to 7, keeps the old glyph and must differ from the new expectation.
    page->set_cell(1, 0, 'B', 0x1E);
    ASSERT_GE(build(), 0);
    const software_frame& frame = newest();
    int32_t redrawn_wrong = 0;
    int32_t kept_wrong = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            redrawn_wrong += pixel(frame, 8 + x, y) != expected_pixel(*page, 8 + x, y, 0);
            kept_wrong += pixel(frame, x, y) != expected_pixel(*page, x, y, 0);
        }
    EXPECT_EQ(redrawn_wrong, 0);
    EXPECT_GT(kept_wrong, 0) << "cell (0,0) did not change and must keep its old picture";
}

TEST_F(text_frames, palette_change_redraws_every_cell) {
    set_all_glyphs();
    auto page = make_text_page(4, 2, 16);
    fill_cells(*page);
    show(page.get());
    ASSERT_GE(build(), 0);

    // The new glyph for cell (0, 0) shows only if that unchanged cell is redrawn. Entry 200 is
    // outside the colours an attribute can name, so the palette change alone must cause the full
    // redraw.
    set_glyph(page->pixels[0], 2);
    page->palette[200] = 0xFF123456; // a colour no cell uses
    ASSERT_GE(build(), 0);
    EXPECT_EQ(wrong_pixels(newest(), *page, 0), 0);
}

TEST_F(text_frames, blinking_cell_alternates_every_8_counter_steps) {
    set_glyph('X', 0);
    auto page = make_text_page(2, 1, 16);
    // The blink phase is (counter / 8) % 2, and in phase 1 the blinking cell shows only blue.
    page->set_cell(0, 0, 'X', 0x80 | 0x1F); // blinking white on blue
    page->set_cell(1, 0, 'X', 0x1F);        // steady
    show(page.get());
    int32_t built = 0;
    // Counters 0 to 39 flip the phase at 8, 16, 24 and 32. Four flips plus the first build give 5
    // frames.
    for (uint32_t counter = 0; counter < 40; ++counter) {
        SCOPED_TRACE(testing::Message() << "blink_counter " << counter);
        frames.blink_counter.store(counter);
        built += build() >= 0;
        int32_t phase = (counter / 8) % 2;
        ASSERT_EQ(wrong_pixels(newest(), *page, phase), 0);
    }
    // Only the phase flips made frames: the first build and one per 8 steps.
    EXPECT_EQ(built, 5);
}

struct cursor_case {
    int32_t font;
    uint8_t first_line;
    uint8_t last_line;
    std::vector<int32_t> rows;
};

TEST_F(text_frames, cursor_is_drawn_in_its_shape_when_its_phase_is_on) {
    const cursor_case cases[] = {
        {16, 0, 0, {0}},
        {16, 6, 7, {13, 14}},
        {16, 4, 15, {8, 9, 10, 11, 12, 13, 14, 15}},
        {16, 1, 0, {}},
        {16, 5, 2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {8, 7, 7, {7}},
        {9, 6, 7, {6, 7}},
        {14, 2, 4, {11, 12, 13}},
    };
    for (const cursor_case& c : cases) {
        SCOPED_TRACE("font " + std::to_string(c.font) + " s " + std::to_string(c.first_line) +
                     " e " + std::to_string(c.last_line));
        frames_startup();
        const font_case& f = font_case_of(c.font);
        auto page = make_text_page(3, 2, c.font);
        page->record.cursor_visible = 1;
        page->record.cursor_first_line = c.first_line;
        page->record.cursor_last_line = c.last_line;
        // Column 2 row 2 is 1-based, so this is cell (1, 1). Its attribute 0x1A gives colour 10
        // over colour 1.
        page->record.cursor_column = 2;
        page->record.cursor_row = 2;
        page->set_cell(1, 1, ' ', 0x1A); // cursor in colour 10 over blue
        show(page.get());

        // Counter 8 falls in the on phase and counter 16 in the off phase.
        frames.blink_counter.store(8);
        ASSERT_GE(build(), 0);
        EXPECT_EQ(rows_in_colour(newest(), 1, 1, f.cell_width, f.cell_height, test_colour(10)),
                  c.rows);

        frames.blink_counter.store(16); // phase off: the cursor goes
        ASSERT_GE(build(), 0);
        EXPECT_TRUE(
            rows_in_colour(newest(), 1, 1, f.cell_width, f.cell_height, test_colour(10)).empty());
    }
}

TEST_F(text_frames, hidden_cursor_is_never_drawn) {
    auto page = make_text_page(2, 1, 16);
    page->record.cursor_first_line = 0;
    page->record.cursor_last_line = 15;
    page->set_cell(0, 0, ' ', 0x0A);
    show(page.get());
    frames.blink_counter.store(8);
    ASSERT_GE(build(), 0);
    EXPECT_TRUE(rows_in_colour(newest(), 0, 0, 8, 16, test_colour(10)).empty());
}

TEST_F(text_frames, held_line_end_shows_the_cursor_at_the_start_of_the_next_row) {
    auto page = make_text_page(3, 2, 16);
    page->record.cursor_visible = 1;
    page->record.cursor_first_line = 0;
    page->record.cursor_last_line = 0;
    page->record.cursor_column = 3;
    page->record.cursor_row = 1;
    // With the line end held, the cursor at column 3 of a 3-column row is drawn at cell (0, 1)
    // instead of the last cell of row 0.
    page->record.line_end_hold = 2;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 2; ++y)
            page->set_cell(x, y, ' ', 0x0C);
    show(page.get());
    frames.blink_counter.store(8);
    ASSERT_GE(build(), 0);
    EXPECT_EQ(rows_in_colour(newest(), 0, 1, 8, 16, test_colour(12)), std::vector<int32_t>{0});
    EXPECT_TRUE(rows_in_colour(newest(), 2, 0, 8, 16, test_colour(12)).empty());
}

TEST_F(text_frames, moved_cursor_leaves_its_old_cell_at_once_and_shows_at_the_next_phase) {
    auto page = make_text_page(3, 1, 16);
    page->record.cursor_visible = 1;
    page->record.cursor_first_line = 0;
    page->record.cursor_last_line = 0;
    for (int32_t x = 0; x < 3; ++x)
        page->set_cell(x, 0, ' ', 0x0E);
    show(page.get());
    auto cursor_at = [&](int32_t x) {
        return !rows_in_colour(newest(), x, 0, 8, 16, test_colour(14)).empty();
    };

    frames.blink_counter.store(8);
    ASSERT_GE(build(), 0);
    EXPECT_TRUE(cursor_at(0));

    // Moving the cursor rebuilds at once so the old cell loses it, while the new cell waits for
    // the next on phase.
    page->record.cursor_column = 2;
    ASSERT_GE(build(), 0);
    EXPECT_FALSE(cursor_at(0));
    EXPECT_FALSE(cursor_at(1));

    frames.blink_counter.store(24); // same phase again after a full cycle: no flip, nothing to do
    EXPECT_EQ(build(), -1);
    frames.blink_counter.store(32); // phase off
    ASSERT_GE(build(), 0);
    frames.blink_counter.store(40); // phase on
    ASSERT_GE(build(), 0);
    EXPECT_TRUE(cursor_at(1));
}

TEST_F(text_frames, valid_caches_without_a_previous_frame_alert_and_redraw_everything) {
    set_all_glyphs();
    auto page = make_text_page(4, 2, 16);
    fill_cells(*page);
    show(page.get());
    ASSERT_GE(build(), 0);
    {
        std::lock_guard guard(frame_store_lock);
        // Marking every slot free while the caches stay valid leaves the next build no previous
        // frame to compare with.
        for (software_frame& slot : frames.frame_store)
            slot.state = frame_free;
    }
    set_glyph(page->pixels[0], 5); // visible only if cell (0,0) is redrawn
    page->set_cell(3, 1, 'Q', 0x21);
    // This build raises one alert and redraws every cell, which the new glyph in cell (0, 0) and
    // the new cell (3, 1) both show.
    ASSERT_GE(build(), 0);

    auto boxes = headless::shown_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Text Screen Update: Failed to locate previous frame's data for comparison");
    EXPECT_EQ(boxes[0].caption, "Alert");
    EXPECT_EQ(wrong_pixels(newest(), *page, 0), 0);
}
