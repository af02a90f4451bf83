// Pages built by hand for frame tests, and a fixture that resets the frame builder, the
// current pages and the glyph tables around each test.
#pragma once

#include "runtime/backends/headless/headless.h"
#include "runtime/display/frame_build.h"
#include "runtime/display/frames.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/image.h"
#include "runtime/screen/pixel_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Palette entry i: distinct opaque colours, so a wrong index shows.
inline uint32_t test_colour(uint32_t i) { return 0xFF000000u | (i * 0x010305u + 0x102030u); }

// Owns the pixel bytes and the palette its record points at. Copying is deleted because a copy's
// record would still point into the original's vectors.
struct test_page {
    image_record record = {};
    std::vector<uint8_t> pixels;
    // Entry i is test_colour(i), so an expected colour can be computed from an index without
    // reading the palette.
    std::vector<uint32_t> palette = std::vector<uint32_t>(256);

    test_page() {
        for (uint32_t i = 0; i < 256; ++i)
            palette[i] = test_colour(i);
    }
    test_page(const test_page&) = delete;
    test_page& operator=(const test_page&) = delete;

    // Must run after pixels is sized, since assign may move the storage. Direct-colour pages
    // (screen_mode 32) get no palette.
    void attach() {
        record.pixels = pixels.data();
        record.palette = record.screen_mode == 32 ? nullptr : palette.data();
    }
    // Text cell at 0-based column x, row y.
    void set_cell(int32_t x, int32_t y, uint8_t c, uint8_t a) {
        // Each cell is two bytes, the character then the attribute, stored row by row. On an
        // 80-column page, cell (2, 1) starts at byte (80 + 2) × 2 = 164.
        size_t at = (size_t(y) * record.width + size_t(x)) * 2;
        pixels[at] = c;
        pixels[at + 1] = a;
    }
};

inline std::unique_ptr<test_page> make_text_page(int32_t columns, int32_t rows, int32_t font) {
    auto page = std::make_unique<test_page>();
    image_record& r = page->record;
    r.in_use = 1;
    r.text_surface = 1;
    r.width = static_cast<uint16_t>(columns);
    r.height = static_cast<uint16_t>(rows);
    r.bytes_per_pixel = 2;
    r.bits_per_pixel = 16;
    r.screen_mode = 0;
    r.font = font;
    // The cursor position is 1-based, so column 1 row 1 is cell (0, 0). The cursor stays hidden
    // because cursor_visible keeps its zero.
    r.cursor_column = 1;
    r.cursor_row = 1;
    r.cursor_first_line = 4;
    r.cursor_last_line = 4;
    page->pixels.assign(size_t(columns) * rows * 2, 0);
    page->attach();
    return page;
}

inline std::unique_ptr<test_page> make_graphics_page(int32_t width, int32_t height, int32_t bits) {
    auto page = std::make_unique<test_page>();
    image_record& r = page->record;
    r.in_use = 1;
    r.width = static_cast<uint16_t>(width);
    r.height = static_cast<uint16_t>(height);
    // Any depth other than 32 bits is stored at one byte per pixel with screen_mode 256.
    // colour_mask is left at zero for the caller to set.
    r.bytes_per_pixel = bits == 32 ? 4 : 1;
    r.bits_per_pixel = static_cast<uint8_t>(bits);
    r.screen_mode = bits == 32 ? 32 : 256;
    r.font = 16;
    page->pixels.assign(size_t(width) * height * r.bytes_per_pixel, 0);
    page->attach();
    return page;
}

inline uint32_t pixel(const software_frame& frame, int32_t x, int32_t y) {
    return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
}

class frame_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The glyph tables are saved because tests write their own glyphs, and TearDown restores
        // them so later tests see the startup fonts.
        std::memcpy(saved_8x8_, font_tables.glyph_table_8x8, sizeof saved_8x8_);
        std::memcpy(saved_8x16_, font_tables.glyph_table_8x16, sizeof saved_8x16_);
        font_metrics_startup();
        frames_startup();
        headless::clear_shown_boxes();
    }
    void TearDown() override {
        // The page is detached before the reset, so a test's page, which is destroyed with the
        // test, never stays current.
        pages.display_page = nullptr;
        pages.display_page_index = 0;
        frames_startup();
        headless::clear_shown_boxes();
        std::memcpy(font_tables.glyph_table_8x8, saved_8x8_, sizeof saved_8x8_);
        std::memcpy(font_tables.glyph_table_8x16, saved_8x16_, sizeof saved_8x16_);
    }

    static void show(test_page* page) {
        pages.display_page = page ? &page->record : nullptr;
        pages.display_page_index = page ? 2 : 0;
    }

    // Builds once; the slot that became ready, or -1 when no frame was finished.
    static int32_t build() {
        // An unchanged page advances latest_frame_stamp without leaving a ready slot. Only a ready
        // slot stamped after the starting stamp is therefore this call's result.
        uint64_t before = frames.latest_frame_stamp.load();
        build_frame();
        std::lock_guard guard(frame_store_lock);
        for (int32_t i = 0; i < 3; ++i)
            if (frames.frame_store[i].state == frame_ready && frames.frame_store[i].stamp > before)
                return i;
        return -1;
    }

    static int32_t count_state(int32_t state) {
        std::lock_guard guard(frame_store_lock);
        int32_t n = 0;
        for (const software_frame& slot : frames.frame_store)
            n += slot.state == state;
        return n;
    }

    // The frame a display would show now: the newest finished one.
    static const software_frame& newest() {
        // With no frame, the EXPECT records the failure and slot 0 is returned, so the caller
        // never indexes with -1.
        int32_t index = newest_frame_index();
        EXPECT_GE(index, 0);
        return frames.frame_store[index < 0 ? 0 : index];
    }

  private:
    uint8_t saved_8x8_[sizeof font_tables.glyph_table_8x8] = {};
    uint8_t saved_8x16_[sizeof font_tables.glyph_table_8x16] = {};
};
