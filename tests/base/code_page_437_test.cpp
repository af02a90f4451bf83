// The code page's Unicode table: the graphic symbols of the control bytes, ASCII as itself,
// the upper half, and bytes 0 and 255 as a space.
#include "runtime/base/code_page_437.h"

#include <gtest/gtest.h>

namespace {

TEST(code_page_437_unicode, reads_each_byte_as_its_character) {
    struct mapping {
        int byte;
        uint16_t code_point;
    };
    const mapping cases[] = {{0, 0x20},     {1, 0x263A},   {7, 0x2022},   {13, 0x266A},
                             {31, 0x25BC},  {32, 0x20},    {65, 0x41},    {126, 0x7E},
                             {127, 0x2302}, {128, 0xC7},   {176, 0x2591}, {219, 0x2588},
                             {227, 0x3C0},  {254, 0x25A0}, {255, 0x20}};
    for (const mapping& c : cases)
        EXPECT_EQ(code_page_437_unicode[c.byte], c.code_point) << c.byte;
}

} // namespace
