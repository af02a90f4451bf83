// The software extended type against the x87, by the 80-bit encodings: every operation on
// every pair of a table of edge operands, then random operands from a fixed seed. Their
// count comes from MANDEL_EXTENDED_OPERANDS (default 3000000), so that the slow builds
// (sanitizers, an emulated x87) can take fewer.
#include "tests/base/extended_difference.h"

#include "runtime/base/numeric.h"

#if defined(MANDEL_HAS_X87)

#include <cstdlib>
#include <limits>

namespace {

constexpr uint64_t integer_bit = uint64_t{1} << 63;

const extended_encoding edge_operands[] = {
    {0x0000, 0},                                   // +0
    {0x8000, 0},                                   // -0
    {0x0000, 1},                                   // the smallest denormal
    {0x8000, 3},                                   //
    {0x0000, 0x7FFFFFFFFFFFFFFF},                  // the largest denormal
    {0x0001, integer_bit},                         // the smallest normal
    {0x8001, integer_bit | 1},                     //
    {0x7FFE, ~uint64_t{0}},                        // the largest normal
    {0xFFFE, ~uint64_t{0}},                        //
    {0x3FFF, integer_bit},                         // 1
    {0xBFFF, integer_bit},                         // -1
    {0x3FFF, integer_bit | 1},                     // 1 + 2^-63
    {0x3FFF, ~uint64_t{0}},                        // 2 - 2^-63
    {0x3FFE, integer_bit},                         // 0.5
    {0x3FFF, integer_bit | uint64_t{1} << 62},     // 1.5
    {0xC000, 0xA000000000000000},                  // -2.5
    {0x3FFF, integer_bit | uint64_t{1} << 39},     // float halfway, to even below
    {0x3FFF, integer_bit | uint64_t{3} << 39},     // float halfway, to even above
    {0x3FFF, integer_bit | uint64_t{1} << 39 | 1}, // just above a float halfway
    {0x3FFF, integer_bit | uint64_t{1} << 10},     // double halfway, to even below
    {0xBFFF, integer_bit | uint64_t{3} << 10},     // double halfway, to even above
    {0x3FFF, integer_bit | uint64_t{1} << 10 | 1}, // just above a double halfway
    {0x407E, 0xFFFFFF0000000000},                  // the largest float
    {0x407E, 0xFFFFFF8000000000},                  // halfway to the float overflow
    {0xC07E, 0xFFFFFF7FFFFFFFFF},                  // just below it
    {0x3F6A, integer_bit},                         // the smallest float denormal
    {0x3F69, integer_bit},                         // half of it
    {0x3F69, integer_bit | 1},                     // just above half of it
    {0x3F80, 0xFFFFFF0000000000},                  // float denormal rounding up to normal
    {0x43FE, 0xFFFFFFFFFFFFF800},                  // the largest double
    {0x43FE, 0xFFFFFFFFFFFFFC00},                  // halfway to the double overflow
    {0x3BCD, integer_bit},                         // the smallest double denormal
    {0xBBCC, integer_bit},                         // half of it
    {0x3BCC, integer_bit | 1},                     // just above half of it
    {0x403E, integer_bit},                         // 2^63, out of the integers' range
    {0xC03E, integer_bit},                         // -2^63, inside it
    {0x403D, ~uint64_t{0}},                        // 2^63 - 0.5
    {0x403C, 0xFFFFFFFFFFFFFFFE},                  // 2^62 - 0.5
    {0x403C, 0xFFFFFFFFFFFFFFFA},                  // 2^62 - 1.5
    {0x7FFF, integer_bit},                         // infinity
    {0xFFFF, integer_bit},                         // -infinity
    {0x7FFF, 0xC000000000000000},                  // a quiet NaN
    {0xFFFF, 0xC000000000000000},                  // the default NaN
    {0x7FFF, 0xC000000000000001},                  // quiet NaNs with larger significands
    {0xFFFF, 0xC000000000000001},                  //
    {0x7FFF, 0x8000000000000001},                  // signalling NaNs
    {0xFFFF, 0x8000000000000002},                  //
    {0x7FFF, 0},                                   // a pseudo-infinity
    {0x7FFF, 0x4000000000000000},                  // a pseudo-NaN
    {0x3FFF, 0x4000000000000000},                  // an unnormal
};

TEST(extended_difference, edge_operands_in_every_operation) {
    set_extended_precision();
    for (const extended_encoding& a : edge_operands) {
        ASSERT_TRUE(same_unary_results(a));
        for (const extended_encoding& b : edge_operands)
            ASSERT_TRUE(same_binary_results(a, b));
    }
}

TEST(extended_difference, edge_values_converted_into_the_format) {
    set_extended_precision();
    const uint32_t floats[] = {0,          0x80000000, 1,          0x807FFFFF, 0x00800000,
                               0x7F7FFFFF, 0x3F800001, 0x7F800000, 0xFF800000, 0x7FC00000,
                               0xFFC00001, 0x7F800001, 0xFFA00000};
    const uint64_t doubles[] = {0,
                                0x8000000000000000,
                                1,
                                0x800FFFFFFFFFFFFF,
                                0x0010000000000000,
                                0x7FEFFFFFFFFFFFFF,
                                0x3FF0000000000001,
                                0x7FF0000000000000,
                                0xFFF0000000000000,
                                0x7FF8000000000000,
                                0xFFF8000000000001,
                                0x7FF0000000000001,
                                0xFFF4000000000000};
    const int64_t integers[] = {0,
                                1,
                                -1,
                                std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int32_t>::min(),
                                (int64_t{1} << 53) + 1};
    for (const uint32_t f : floats)
        for (const uint64_t d : doubles)
            for (const int64_t i : integers)
                ASSERT_TRUE(same_conversions_from(f, d, i));
}

long operand_count() {
    const char* text = std::getenv("MANDEL_EXTENDED_OPERANDS");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 3000000;
}

TEST(extended_difference, random_operands_in_every_operation) {
    set_extended_precision();
    const uint64_t seed = 20261217;
    const long count = operand_count();
    std::printf("random extended operands: seed %llu, %ld sets (MANDEL_EXTENDED_OPERANDS)\n",
                static_cast<unsigned long long>(seed), count);
    std::mt19937_64 random(seed);
    for (long i = 0; i < count; ++i) {
        const uint64_t w = random(), x = random(), y = random(), z = random();
        const extended_encoding a =
            shaped_operand(w, static_cast<uint16_t>(x), static_cast<uint16_t>(x >> 16));
        // One in four pairs close in size: cancellations and ties in sums.
        const extended_encoding b =
            (x >> 32) % 4 == 0
                ? near_operand(a, y, static_cast<uint16_t>(z))
                : shaped_operand(y, static_cast<uint16_t>(z), static_cast<uint16_t>(z >> 16));
        const auto integer = static_cast<int64_t>(w) >> (z >> 58);
        ASSERT_TRUE(same_binary_results(a, b) && same_unary_results(a) &&
                    same_conversions_from(static_cast<uint32_t>(z >> 32), y, integer))
            << "operand set " << i;
    }
}

} // namespace

#endif
