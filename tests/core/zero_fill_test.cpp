// zero_fill skips what is zero already: every non-zero byte, in a checked chunk or in the
// tail after the last whole chunk, must still be cleared.
#include "runtime/core/zero_fill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(zero_fill, clears_every_byte_wherever_it_lies) {
    struct case_ {
        size_t bytes;
        std::vector<size_t> set; // bytes that hold a value before the clear
    };
    const case_ cases[] = {
        {256, {}}, {256, {0}}, {256, {63}}, {256, {64, 255}}, {200, {199}},
        {200, {130, 190}}, {10, {9}}, {0, {}},
    };
    for (const case_& c : cases) {
        uint8_t area[257] = {};
        area[c.bytes] = 0xAA; // just past the area: must survive
        for (size_t at : c.set)
            area[at] = 0x5A;
        zero_fill(area, c.bytes);
        for (size_t i = 0; i < c.bytes; ++i)
            ASSERT_EQ(area[i], 0) << "byte " << i << " of " << c.bytes;
        EXPECT_EQ(area[c.bytes], 0xAA);
    }
}

} // namespace
