/*
 * Checks the colour tables and the colours new_image gives each mode. The default 256-entry
 * palette and the 64-entry EGA table are sampled as 0xAARRGGBB words. Per mode, the tests check
 * which palette an image gets, its default foreground and background, and that reset_page_colours
 * restores those defaults on the write page. The last test confirms that an image created without
 * a mode takes the write page's mode, a copy of its palette, and its text settings.
 */
#include "screen_fixture.h"

#include "runtime/screen/palette.h"

TEST_F(screen_test, default_palette_check_values) {
    struct entry {
        int index;
        uint32_t colour;
    };
    // Entries 248 to 255 are opaque black.
    const entry cases[] = {{0, 0xFF000000},   {7, 0xFFAAAAAA},   {15, 0xFFFFFFFF},
                           {17, 0xFF141414},  {23, 0xFF616161},  {32, 0xFF0000FF},
                           {33, 0xFF4100FF},  {40, 0xFFFF0000},  {48, 0xFF00FF00},
                           {56, 0xFF7D7DFF},  {104, 0xFF000071}, {200, 0xFF202041},
                           {247, 0xFF2D3141}, {248, 0xFF000000}, {255, 0xFF000000}};
    for (const entry& c : cases)
        EXPECT_EQ(palettes.default_palette[c.index], c.colour) << c.index;
}

TEST_F(screen_test, ega_table) {
    EXPECT_EQ(palettes.ega_palette[0], 0xFF000000u);
    EXPECT_EQ(palettes.ega_palette[20], 0xFFAA5500u);
    EXPECT_EQ(palettes.ega_palette[56], 0xFF555555u);
    EXPECT_EQ(palettes.ega_palette[63], 0xFFFFFFFFu);
}

TEST_F(screen_test, new_image_palettes_by_mode) {
    struct entry {
        int32_t mode;
        int index;
        uint32_t colour;
    };
    // Each mode fills only as many entries as it has colours and leaves the rest 0: 16 for modes
    // 12 and 9, 4 for mode 1, 2 for modes 2 and 11. The second entry of the two-colour modes has a
    // zero alpha byte. Mode 10 holds small numbers rather than colour words, and mode 13 uses the
    // default palette.
    const entry cases[] = {
        {256, 0, 0xFF000000},
        {256, 15, 0xFFFFFFFF},
        {256, 33, 0xFF4100FF},
        {256, 250, 0xFF000000},
        {12, 9, 0xFF5555FF},
        {12, 16, 0},
        {12, 255, 0},
        {9, 6, 0xFFAA5500},
        {9, 8, 0xFF555555},
        {9, 16, 0},
        {1, 0, 0xFF000000},
        {1, 1, 0xFF00AAAA},
        {1, 2, 0xFFAA00AA},
        {1, 3, 0xFFAAAAAA},
        {1, 4, 0},
        {2, 1, 0x00FFFFFF},
        {11, 0, 0},
        {11, 1, 0x00FFFFFF},
        {10, 3, 0},
        {10, 5, 4},
        {10, 7, 8},
        {13, 200, 0xFF202041},
        {0, 7, 0xFFAAAAAA},
        {7, 16, 0},
    };
    for (const entry& c : cases) {
        image_record* r = image_at(-new_image(4, 4, c.mode, new_image_passed_mode));
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->palette, nullptr);
        EXPECT_EQ(r->palette[c.index], c.colour) << "mode " << c.mode << " entry " << c.index;
    }
    // 32-bit images have no palette and use 0 as their transparent colour, where the 256-colour
    // renderer image uses -1.
    image_record* wide = image_at(-new_image(4, 4, 32, new_image_passed_mode));
    EXPECT_EQ(wide->palette, nullptr);
    EXPECT_EQ(wide->transparent_colour, 0);
}

TEST_F(screen_test, default_colours_by_mode) {
    struct colours {
        int32_t mode;
        uint32_t foreground, background;
    };
    // Modes with a palette start with the foreground at their highest usual index (3 for four
    // colours, 1 for two) on background 0. The 32-bit mode uses opaque white on opaque black.
    const colours cases[] = {{0, 7, 0},
                             {1, 3, 0},
                             {2, 1, 0},
                             {7, 15, 0},
                             {9, 15, 0},
                             {10, 3, 0},
                             {11, 1, 0},
                             {12, 15, 0},
                             {13, 15, 0},
                             {256, 15, 0},
                             {32, 0xFFFFFFFF, 0xFF000000}};
    for (const colours& c : cases) {
        image_handle handle = new_image(2, 2, c.mode, new_image_passed_mode);
        image_record* r = image_at(-handle);
        EXPECT_EQ(r->foreground_colour, c.foreground) << c.mode;
        EXPECT_EQ(r->background_colour, c.background) << c.mode;
        EXPECT_EQ(r->draw_colour, c.foreground) << c.mode;
        // reset_page_colours gives the same defaults after a change.
        set_write_page(handle);
        r->foreground_colour = 99;
        r->background_colour = 98;
        reset_page_colours();
        EXPECT_EQ(r->foreground_colour, c.foreground) << c.mode;
        EXPECT_EQ(r->background_colour, c.background) << c.mode;
        EXPECT_EQ(r->draw_colour, c.foreground) << c.mode;
    }
}

TEST_F(screen_test, image_without_mode_copies_the_write_page) {
    image_handle source = make_renderer_screen();
    image_record* page = image_at(-source);
    page->palette[5] = 0xFF123456;
    page->foreground_colour = 44;
    page->background_colour = 3;
    page->print_mode = print_glyph_pixels;
    page->font = 8;
    // Mode 0 with the passed flag clear means no mode was given. The copy takes mode 256 and a
    // separate palette with the same entries. Its bottom row, 7, follows from 64 rows of font 8:
    // 64 / 8 - 1.
    image_record* copy = image_at(-new_image(64, 64, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->screen_mode, 256);
    EXPECT_EQ(copy->palette[5], 0xFF123456u);
    EXPECT_NE(copy->palette, page->palette);
    EXPECT_EQ(copy->foreground_colour, 44u);
    EXPECT_EQ(copy->background_colour, 3u);
    EXPECT_EQ(copy->print_mode, print_glyph_pixels);
    EXPECT_EQ(copy->font, 8);
    EXPECT_EQ(copy->text_bottom_row, 7);
}
