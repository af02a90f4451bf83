/*
 * Tests the image table, where a negative handle -n names the record at index n and a handle from
 * 0 to max_page_number names a screen page. Start-up takes indices 2 to 11, so new images count up
 * from 12. A freed index is handed out again before any fresh one, the last freed first. Records
 * keep their addresses while the table grows. A bad handle raises error 258 and a refused page
 * operation raises 5. The last tests check the fields that new_image derives from each screen
 * mode.
 */
#include "screen_fixture.h"

#include <vector>

TEST_F(screen_test, startup_takes_indices_through_11) {
    EXPECT_EQ(image_next_unused_index(), 12);
    EXPECT_EQ(image_at(0), nullptr);
    EXPECT_EQ(image_at(1), nullptr);
    // Page numbers 0 to 7 map to indices 2 to 9. All three page roles start on page 0's record.
    for (int32_t page = 0; page < 8; ++page)
        EXPECT_EQ(pages.page_table[page], 2 + page);
    EXPECT_EQ(pages.write_page_index, 2);
    EXPECT_EQ(pages.display_page_index, 2);
    EXPECT_EQ(pages.source_page_index, 2);
    ASSERT_NE(image_at(10), nullptr);
    EXPECT_EQ(image_at(10)->width, 16);
    EXPECT_EQ(image_at(11)->width, 32);
    EXPECT_EQ(image_at(11)->screen_mode, 32);
    EXPECT_EQ(screen_selection.startup_screen_unchanged, 1);
}

TEST_F(screen_test, first_image_is_12_and_released_indices_come_back_in_reverse) {
    std::vector<image_handle> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(new_image(8 + i, 8, 256, new_image_passed_mode));
    // Each new image comes back as its index negated, in counting order.
    EXPECT_EQ(made, (std::vector<image_handle>{-12, -13, -14, -15}));
    // The frees go 13, 15, 12, so the next requests get 12, 15, 13 (last freed first), and only
    // then a fresh 16. Width, height and mode don't affect which index is chosen.
    free_image(-13, free_image_passed_handle);
    free_image(-15, free_image_passed_handle);
    free_image(-12, free_image_passed_handle);
    EXPECT_EQ(new_image(3, 3, 13, new_image_passed_mode), -12);
    EXPECT_EQ(new_image(100, 1, 32, new_image_passed_mode), -15);
    EXPECT_EQ(new_image(1, 100, 0, new_image_passed_mode), -13);
    EXPECT_EQ(new_image(1, 1, 256, new_image_passed_mode), -16);
    EXPECT_EQ(error(), 0u);
}

TEST_F(screen_test, release_of_index_not_live_changes_nothing) {
    // None of these indices is live: reserved, negative, not yet issued, or far past the table.
    // The call returns 0 for each. Because 12 is still the next index handed out, nothing was
    // added to the free list.
    for (int32_t index : {0, 1, -1, -5, 12, 4095, 4096, 1 << 30, INT32_MIN})
        EXPECT_EQ(release_image_index(index), 0) << index;
    EXPECT_EQ(new_image(5, 5, 256, new_image_passed_mode), -12);
}

TEST_F(screen_test, records_never_move_when_the_table_grows) {
    image_record* display = pages.display_page;
    // The handle is negated to get the index, so first is the record at index 12.
    image_record* first = image_at(-new_image(4, 4, 256, new_image_passed_mode));
    // 4200 more images push the table past 4096 entries. The pointers taken before must still
    // point at the same records, which the following checks confirm.
    for (int i = 0; i < 4200; ++i)
        ASSERT_LT(new_image(1, 1, 256, new_image_passed_mode), 0);
    EXPECT_GT(image_next_unused_index(), 4096);
    EXPECT_EQ(image_at(12), first);
    EXPECT_EQ(image_at(2), display);
    EXPECT_EQ(first->width, 4);
}

TEST_F(screen_test, bad_negative_handles_raise_258) {
    // These cover handles that were never issued (-12 included, since nothing was made yet),
    // handles past the table, and INT32_MIN, whose negation overflows. Each resolves to 0 and
    // raises 258.
    for (image_handle handle : {-1, -0x7FFFFFFF, INT32_MIN, -12, -4096, -16777216, -8388609}) {
        errors.pending_error.store(0);
        EXPECT_EQ(resolve_image_handle(handle), 0) << handle;
        EXPECT_EQ(error(), 258u) << handle;
    }
}

TEST_F(screen_test, released_handle_is_invalid) {
    image_handle handle = new_image(4, 4, 256, new_image_passed_mode);
    free_image(handle, free_image_passed_handle);
    EXPECT_EQ(resolve_image_handle(handle), 0);
    EXPECT_EQ(error(), 258u);
}

TEST_F(screen_test, page_handles_create_missing_pages_up_to_the_bound) {
    // make_renderer_screen leaves the screen at index 12. Resolving page 3, which does not exist
    // yet, creates it as a screen page that borrows index 12's palette without owning it. Page 1
    // stays unmade, so only the requested page is created.
    make_renderer_screen();
    int32_t index = resolve_image_handle(3);
    ASSERT_NE(index, 0);
    image_record* page = image_at(index);
    EXPECT_TRUE(page->storage_flags & screen_page);
    EXPECT_FALSE(page->storage_flags & palette_owned);
    EXPECT_EQ(page->palette, image_at(12)->palette);
    EXPECT_EQ(page->width, 640);
    EXPECT_EQ(pages.page_count, 4);
    EXPECT_EQ(pages.page_table[1], 0);

    // One past the bound is refused with 5, and no page is created.
    EXPECT_EQ(resolve_image_handle(max_page_number + 1), 0);
    EXPECT_EQ(error(), 5u);
    EXPECT_EQ(pages.page_count, 4);
}

TEST_F(screen_test, free_image_refusals) {
    struct refusal {
        image_handle handle;
        uint32_t expected;
    };
    make_renderer_screen(); // index 12 is the screen
    // Page handles 0 and 3 and the live screen -12 are refused with 5, while unknown negative
    // handles get 258. The screen record at 12 survives every case.
    const refusal cases[] = {{0, 5}, {3, 5}, {-12, 5}, {-1, 258}, {-99, 258}};
    for (const refusal& c : cases) {
        errors.pending_error.store(0);
        free_image(c.handle, free_image_passed_handle);
        EXPECT_EQ(error(), c.expected) << c.handle;
        EXPECT_NE(image_at(12), nullptr);
    }
}

TEST_F(screen_test, freeing_the_write_page_makes_the_display_page_the_write_page) {
    make_renderer_screen();
    image_handle other = new_image(10, 10, 256, new_image_passed_mode);
    set_write_page(other);
    set_source_page(other);
    EXPECT_EQ(write_page_handle(), other);
    // With neither handle nor flag passed, the write page is freed. Both the write and the source
    // role fall back to the display page, -12.
    free_image(0, 0); // the write page
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(write_page_handle(), -12);
    EXPECT_EQ(source_page_handle(), -12);
    EXPECT_EQ(image_at(-other), nullptr);
}

TEST_F(screen_test, image_records_by_mode) {
    struct expected_record {
        int32_t width, height, mode;
        uint8_t bytes, bits;
        uint32_t mask;
        int32_t font;
        int16_t bottom_row;
        float cursor_x, cursor_y;
    };
    // The text mode 0 stores 2-byte cells with 16 bits and mode 32 stores 4-byte pixels. The
    // colour mask is every bit of bits_per_pixel set, for example 2 bits gives 3. The graphics
    // cursor starts at width/2, height/2, so a 1x1 image gives 0.5, except on text surfaces, where
    // it and view_x2 stay 0.
    const expected_record cases[] = {
        {640, 480, 256, 1, 8, 255, 16, 29, 320, 240}, {1, 1, 256, 1, 8, 255, 16, 1, 0.5f, 0.5f},
        {320, 200, 1, 1, 2, 3, 8, 24, 160, 100},      {640, 200, 2, 1, 1, 1, 8, 24, 320, 100},
        {640, 350, 9, 1, 4, 15, 14, 24, 320, 175},    {640, 350, 10, 1, 2, 3, 14, 24, 320, 175},
        {640, 480, 11, 1, 1, 1, 16, 29, 320, 240},    {320, 200, 13, 1, 8, 255, 8, 24, 160, 100},
        {16, 16, 32, 4, 32, 0xFFFFFFFF, 16, 1, 8, 8}, {80, 25, 0, 2, 16, 65535, 16, 24, 0, 0},
    };
    for (const expected_record& c : cases) {
        image_record* r = image_at(-new_image(c.width, c.height, c.mode, new_image_passed_mode));
        ASSERT_NE(r, nullptr) << c.mode;
        EXPECT_EQ(r->bytes_per_pixel, c.bytes) << c.mode;
        EXPECT_EQ(r->bits_per_pixel, c.bits) << c.mode;
        EXPECT_EQ(r->colour_mask, c.mask) << c.mode;
        EXPECT_EQ(r->font, c.font) << c.mode;
        EXPECT_EQ(r->text_bottom_row, c.bottom_row) << c.mode;
        EXPECT_EQ(r->graphics.graphics_x, c.cursor_x) << c.mode;
        EXPECT_EQ(r->graphics.graphics_y, c.cursor_y) << c.mode;
        EXPECT_EQ(r->graphics.view_x2, c.mode == 0 ? 0 : c.width - 1) << c.mode;
        EXPECT_EQ(r->text_surface, c.mode == 0 ? 1 : 0) << c.mode;
        EXPECT_TRUE(r->storage_flags & pixels_owned) << c.mode;
    }
}

TEST_F(screen_test, new_text_image_holds_blank_cells) {
    image_record* r = image_at(-new_image(80, 25, 0, new_image_passed_mode));
    ASSERT_NE(r, nullptr);
    const auto* cells = reinterpret_cast<const uint16_t*>(r->pixels);
    // 80 x 25 gives 2000 cells. Each holds 0x0720: a blank character in the low byte with
    // attribute 7 in the high byte, which matches the foreground colour checked below.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(cells[i], 0x0720) << i;
    EXPECT_EQ(r->cursor_first_line, 4);
    EXPECT_EQ(r->foreground_colour, 7u);
}

TEST_F(screen_test, renderer_image_is_index_12_with_clear_pixels) {
    // The renderer image is one byte per pixel, so 640 * 480 bytes are checked, and each must
    // start at 0.
    EXPECT_EQ(new_image(640, 480, 256, new_image_passed_mode), -12);
    image_record* r = image_at(12);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(r->pixels[i], 0) << i;
    EXPECT_EQ(r->graphics.coordinate_mode, coordinates_pixels);
    EXPECT_EQ(r->transparent_colour, -1);
}
