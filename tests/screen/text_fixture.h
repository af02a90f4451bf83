// Pages for the text printing tests: hand-made image records over storage with guard
// bytes on both sides, the metric rows of the built-in fonts and a recognisable glyph for
// every byte. Font tables and the write page are put back after each test.
#pragma once

#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

// Ink of pixel (row, column) of glyph c in the test glyphs: 0 and 32 blank, 219 solid,
// every other glyph a pattern of its own.
inline bool test_ink(uint32_t c, int row, int column) {
    // Glyphs 0 and 32 have no ink at all, so they can stand for an empty or blanked cell.
    if (c == 0 || c == 32) return false;
    if (c == 219) return true;
    // The glyph code and the pixel index are mixed by multiplications, an xor and a shift, and bit
    // 13 of the result picks the ink. Neighbouring glyphs therefore get unrelated patterns, and a
    // glyph drawn from the wrong code or the wrong row is detected.
    uint32_t h = (c * 2654435761u) ^ (uint32_t(row * 8 + column + 1) * 40503u);
    h ^= h >> 15;
    h *= 2246822519u;
    return ((h >> 13) & 1) != 0;
}

// Owns storage laid out as guard_bytes guard bytes, then the pixel area, then another guard_bytes
// guard bytes. record.pixels points just past the front guard. Copying is deleted because a copy's
// record.pixels would still point into the original's storage.
class guarded_page {
  public:
    static constexpr size_t guard_bytes = 64;
    static constexpr uint8_t guard_value = 0xA5;

    // text: a text page of width x height cells; otherwise a graphics page of
    // bytes_per_pixel 1 or 4.
    guarded_page(int width, int height, int bytes_per_pixel, bool text) {
        bytes_ = size_t(width) * height * bytes_per_pixel;
        // The storage is held in 32-bit words so the pixel area, which starts 64 bytes in, is
        // aligned for word(). Its size is rounded up to whole words; for a 64x48x4 page that is
        // (12288 + 128 + 3) / 4 = 3104 words. Every word starts as four guard_value bytes, and the
        // pixel area is zeroed below.
        storage_.assign((bytes_ + 2 * guard_bytes + 3) / 4, 0xA5A5A5A5u);
        record.in_use = 1;
        record.text_surface = text ? 1 : 0;
        record.width = uint16_t(width);
        record.height = uint16_t(height);
        record.bytes_per_pixel = uint8_t(bytes_per_pixel);
        // A text page uses 16 bits per cell: a character byte and then an attribute byte, as
        // character() and attribute() read them.
        record.bits_per_pixel = uint8_t(text ? 16 : bytes_per_pixel * 8);
        // A 1-byte page gets (1 << 8) - 1 = 255 and a text page gets 0xFFFF. The 4-byte case is
        // written out because shifting a 32-bit 1u by 32 is undefined.
        record.colour_mask = bytes_per_pixel == 4 ? 0xFFFFFFFFu : (1u << record.bits_per_pixel) - 1;
        record.screen_mode = text ? 0 : (bytes_per_pixel == 4 ? 32 : 256);
        record.foreground_colour = text ? 7 : 15;
        record.background_colour = 0;
        record.draw_colour = record.foreground_colour;
        record.font = 16;
        record.text_top_row = 1;
        // A fresh page's region leaves out the last row (font 16 on graphics pages).
        int rows = text ? height : height / 16;
        // Graphics pages get 480 / 16 = 30 rows, so the bottom is 29. A 25-row text page gets 24.
        // std::max keeps the bottom at 1 or more; a 32-pixel-high page gives 2 - 1 = 1, which is
        // why the tab test raises it to 2 itself.
        record.text_bottom_row = int16_t(std::max(rows - 1, 1));
        record.cursor_column = 1;
        record.cursor_row = 1;
        record.pixels = bytes() + guard_bytes;
        // By default both ink and paper pixels are written.
        record.print_mode = print_glyph_pixels | print_background_pixels;
        std::memset(record.pixels, 0, bytes_);
    }
    guarded_page(const guarded_page&) = delete;
    guarded_page& operator=(const guarded_page&) = delete;

    // The record is public so that tests can set cursor, region, font and colour fields directly
    // before calling the code under test.
    image_record record{};

    size_t size() const { return bytes_; }
    // Reports whether any byte in the 64 bytes before or after the pixel area differs from
    // guard_value. Writes beyond the guards, and into the rounding bytes, are not seen.
    bool guards_intact() const {
        const uint8_t* all = bytes();
        for (size_t i = 0; i < guard_bytes; ++i)
            if (all[i] != guard_value || all[guard_bytes + bytes_ + i] != guard_value) return false;
        return true;
    }
    // Returns the byte at y * width + x of a 1-byte graphics page, without a bounds check.
    uint8_t& byte(int x, int y) { return record.pixels[size_t(y) * record.width + x]; }
    // The same index as byte(), in 4-byte pixels; it is valid only for 4-byte pages.
    uint32_t& word(int x, int y) {
        return reinterpret_cast<uint32_t*>(record.pixels)[size_t(y) * record.width + x];
    }
    // Column and row are 1-based, and each cell is 2 bytes. Column 3, row 5 of an 80-wide page is
    // at (4 * 80 + 2) * 2 = 644, with its attribute at 645.
    uint8_t& character(int column, int row) {
        return record.pixels[(size_t(row - 1) * record.width + column - 1) * 2];
    }
    uint8_t& attribute(int column, int row) {
        return record.pixels[(size_t(row - 1) * record.width + column - 1) * 2 + 1];
    }
    // A copy of the pixel area only, without the guards, used for before-and-after comparisons.
    std::vector<uint8_t> contents() const {
        return std::vector<uint8_t>(record.pixels, record.pixels + bytes_);
    }

  private:
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage_.data()); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(storage_.data()); }

    std::vector<uint32_t> storage_;
    size_t bytes_ = 0;
};

// Pixel values of a drawn picture on a 1-byte page: never 0 or 15, so any text pixel
// stands out.
inline uint8_t picture(int x, int y) { return uint8_t(100 + (x * 7 + y * 3) % 50); }

// Fills a 1-byte page through byte(), so it must not be used on 4-byte or text pages.
inline void paint_picture(guarded_page& page) {
    for (int y = 0; y < page.record.height; ++y)
        for (int x = 0; x < page.record.width; ++x)
            page.byte(x, y) = picture(x, y);
}

// The write page, the font metric tables and the two glyph tables are globals shared by every
// test. SetUp saves them and installs the test fonts and glyphs; TearDown restores them, so no
// test sees another test's changes.
class text_print_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_write_page_ = pages.write_page;
        saved_widths_.assign(font_tables.font_width_table,
                             font_tables.font_width_table + font_tables.font_table_size);
        saved_heights_.assign(font_tables.font_height_table,
                              font_tables.font_height_table + font_tables.font_table_size);
        saved_flags_.assign(font_tables.font_flag_table,
                            font_tables.font_flag_table + font_tables.font_table_size);
        std::memcpy(saved_8x8_.data(), font_tables.glyph_table_8x8,
                    sizeof font_tables.glyph_table_8x8);
        std::memcpy(saved_8x16_.data(), font_tables.glyph_table_8x16,
                    sizeof font_tables.glyph_table_8x16);
        struct metrics {
            int font, width, height;
        };
        // Fonts 9, 15 and 17 are 16 pixels wide with the heights of fonts 8, 14 and 16.
        for (metrics m :
             {metrics{8, 8, 8}, {9, 16, 8}, {14, 8, 14}, {15, 16, 14}, {16, 8, 16}, {17, 16, 16}}) {
            font_tables.font_width_table[m.font] = m.width;
            font_tables.font_height_table[m.font] = m.height;
            // Sets the flags to font_monospace alone, clearing any other flag; the unicode test
            // adds font_unicode itself.
            font_tables.font_flag_table[m.font] = font_monospace;
        }
        // The 8x16 table holds 128 bytes per glyph (16 rows of 8) and the 8x8 table holds 64, with
        // 255 for ink and 0 for paper. The 8x8 glyphs are rows 0 to 7 of the same pattern, so
        // glyph_at with 8 rows matches them.
        for (uint32_t c = 0; c < 256; ++c) {
            for (int row = 0; row < 16; ++row)
                for (int column = 0; column < 8; ++column)
                    font_tables.glyph_table_8x16[c * 128 + row * 8 + column] =
                        test_ink(c, row, column) ? 255 : 0;
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    font_tables.glyph_table_8x8[c * 64 + row * 8 + column] =
                        test_ink(c, row, column) ? 255 : 0;
        }
        // Each test starts with control characters acting and no pending error.
        text_output.control_characters_off = 0;
        reset_state(errors);
    }

    void TearDown() override {
        pages.write_page = saved_write_page_;
        std::copy(saved_widths_.begin(), saved_widths_.end(), font_tables.font_width_table);
        std::copy(saved_heights_.begin(), saved_heights_.end(), font_tables.font_height_table);
        std::copy(saved_flags_.begin(), saved_flags_.end(), font_tables.font_flag_table);
        std::memcpy(font_tables.glyph_table_8x8, saved_8x8_.data(),
                    sizeof font_tables.glyph_table_8x8);
        std::memcpy(font_tables.glyph_table_8x16, saved_8x16_.data(),
                    sizeof font_tables.glyph_table_8x16);
        text_output.control_characters_off = 0;
        reset_state(errors);
        // Program flags are reset only after a test; none of these tests sets them before
        // printing.
        reset_state(program_flags);
    }

    // Lends the std::string's bytes to a runtime_string without copying them, so text has to
    // outlive the print_string call. The tests pass 0 for no line end and -1 or 1 to end the line.
    static void print(const std::string& text, int32_t line_end) {
        runtime_string s{};
        s.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        s.length = int32_t(text.size());
        print_string(&s, line_end);
    }

    // The 8-wide glyph of c drawn in colours fg on bg at the top-left pixel (x0, y0) of a
    // 1-byte page, rows first_row to first_row + rows - 1 of the test glyph.
    static ::testing::AssertionResult glyph_at(guarded_page& page, int x0, int y0, uint32_t c,
                                               uint8_t fg, uint8_t bg, int rows = 16,
                                               int first_row = 0) {
        // Returns at the first wrong pixel with its coordinates. Called with c = 0 and both
        // colours 0, it asserts that a whole 8x16 cell holds zero.
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 8; ++column) {
                uint8_t want = test_ink(c, first_row + row, column) ? fg : bg;
                uint8_t got = page.byte(x0 + column, y0 + row);
                if (got != want)
                    return ::testing::AssertionFailure()
                           << "glyph " << c << " pixel (" << x0 + column << ", " << y0 + row
                           << ") is " << int(got) << ", not " << int(want);
            }
        return ::testing::AssertionSuccess();
    }

    // Later draws and prints go to this page. TearDown puts the saved write page back.
    static void use(guarded_page& page) { pages.write_page = &page.record; }

  private:
    image_record* saved_write_page_ = nullptr;
    std::vector<int32_t> saved_widths_, saved_heights_, saved_flags_;
    std::array<uint8_t, sizeof font_tables.glyph_table_8x8> saved_8x8_{};
    std::array<uint8_t, sizeof font_tables.glyph_table_8x16> saved_8x16_{};
};
