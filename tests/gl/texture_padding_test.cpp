/*
 * Checks next_power_of_two on sample sizes, and that pad_pixels copies a w by h image into a tw by
 * th buffer. Beyond the image, the buffer must hold one copy of the last column and one copy of
 * the last row, and nothing may be written past it.
 */
#include "runtime/gl/texture_padding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(texture_padding_test, padding_repeats_the_last_column_and_row_once) {
    EXPECT_EQ(next_power_of_two(1), 1);
    EXPECT_EQ(next_power_of_two(640), 1024);
    EXPECT_EQ(next_power_of_two(480), 512);
    EXPECT_EQ(next_power_of_two(512), 512);

    struct size {
        int32_t w, h, tw, th;
    };
    // {3,2} pads both sides, {4,3} pads only the height and {3,4} pads only the width.
    for (const size s : {size{3, 2, 4, 4}, size{4, 3, 4, 4}, size{3, 4, 4, 4}}) {
        std::vector<uint32_t> source(static_cast<size_t>(s.w * s.h));
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint32_t>(i + 1);
        // The buffer has one sentinel element after tw*th, and each element starts as 0xDEAD.
        std::vector<uint32_t> target(static_cast<size_t>(s.tw * s.th) + 1, 0xDEAD);
        pad_pixels(source.data(), s.w, s.h, target.data(), s.tw, s.th);
        // Rows of the target are tw pixels apart, not w.
        auto at = [&](int32_t x, int32_t y) { return target[static_cast<size_t>(y * s.tw + x)]; };
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                EXPECT_EQ(at(x, y), source[static_cast<size_t>(y * s.w + x)]);
        if (s.tw != s.w) {
            for (int32_t y = 0; y < s.h; ++y)
                EXPECT_EQ(at(s.w, y), at(s.w - 1, y));
        }
        if (s.th != s.h) {
            for (int32_t x = 0; x < s.w; ++x)
                EXPECT_EQ(at(x, s.h), at(x, s.h - 1));
        }
        // Nothing is written past the padded buffer.
        EXPECT_EQ(target.back(), 0xDEADu);
    }
}

} // namespace
