// The software type's scan expressions against its operators (and the x87's, on x86): edge
// operands in every combination, sums that sit on a rounding tie when a term too fine for
// the frame is left out, and random operand sets from a fixed seed, as many as
// MANDEL_EXTENDED_OPERANDS says (default 3000000).
#include "runtime/base/numeric.h"
#include "tests/app/scan_expressions_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const uint32_t edge_singles[] = {
    0x00000000, 0x80000000, // zeros
    0x00000001, 0x807FFFFF, // denormals
    0x00800000,             // the smallest normal
    0x3C000000, 0xBC7FFFFF, // 2^-7 and just below 2^-6: the edges of the inline squares
    0x3B7FFFFF, 0x38000000, // just below 2^-8, 2^-15
    0x2D000000, 0x2D7FFFFF, // 2^-37 and just below 2^-36: the edges of the added values
    0x2C800000, 0x2CFFFFFF, // 2^-38, just below 2^-37
    0x3F800000, 0xBFC00000, // 1, -1.5
    0x3FFFFFFF, 0xC0000000, // just below 2, -2
    0x407FFFFF, 0x40800000, // just below 4, 4
    0x40200000, 0x41000000, // 2.5, 8
    0x3FB504F3,             // about the square root of 2
    0x7F7FFFFF, 0x7F800000, // the largest float, infinity
    0xFFC00000, 0x7FE00001, // quiet NaNs (the program makes no signalling ones)
};

TEST(scan_expressions, edge_operands_in_every_combination) {
    set_extended_precision();
    for (const uint32_t a : edge_singles)
        for (const uint32_t b : edge_singles)
            for (const uint32_t c : edge_singles)
                ASSERT_TRUE(same_scan_expressions(float_from_bits(a), float_from_bits(b),
                                                  float_from_bits(c)));
}

// The count's step on whole numbers and the values around them.
TEST(scan_expressions, the_count_steps_by_one) {
    set_extended_precision();
    const float counts[] = {0.0f,       -0.0f,      1.0f,        2.0f,        3.0f,
                            999.0f,     1000.0f,    0.5f,        1.5f,        -1.0f,
                            8388607.0f, 8388608.0f, 16777215.0f, 16777216.0f, 1e30f};
    for (const float count : counts)
        ASSERT_TRUE(same_scan_expressions(count, 0.0f, 0.0f));
}

// Sums that the frame sees as an exact tie between two single-precision values while a term
// too fine for it lies below or above: a sparse a whose square has at most 24 bits, c half a
// unit of its last place, and b or the product 2ab far smaller. The x87 rounds the fine
// term away first, or not, and the tie then goes to even, or not.
TEST(scan_expressions, ties_with_terms_too_fine_for_the_frame) {
    set_extended_precision();
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t r = random();
        // a: up to 12 significant bits, below 2.
        const auto a_fraction = static_cast<uint32_t>(r & 0x7FF000u);
        const int32_t a_exponent = -static_cast<int32_t>((r >> 24) % 6);
        const float a = float_from_bits(static_cast<uint32_t>(a_exponent + 127) << 23 | a_fraction |
                                        static_cast<uint32_t>(r >> 63) << 31);
        const double square = static_cast<double>(a) * a;
        int square_exponent = 0;
        std::frexp(square, &square_exponent);
        // Half a unit of the last place of a^2 (or, one time in four, a little less or more).
        int half_exponent = square_exponent - 1 - 24;
        half_exponent += (r >> 30) % 4 == 0 ? static_cast<int>((r >> 32) % 3) - 1 : 0;
        const float c = std::ldexp((r >> 35) % 2 != 0 ? 1.0f : -1.0f, half_exponent);
        // b: a power of two times a short significand, from just in the frame to far out.
        const int b_exponent = -4 - static_cast<int>((r >> 36) % 60);
        const float b = std::ldexp(1.0f + static_cast<float>((r >> 42) % 8) / 8.0f, b_exponent);
        ASSERT_TRUE(same_scan_expressions(a, b, c)) << "case " << i;
        // The imaginary part: a tiny product against an added value whose half unit it is near.
        const float small = std::ldexp(1.0f, half_exponent - 1 - a_exponent);
        ASSERT_TRUE(same_scan_expressions(a, small, c)) << "case " << i;
    }
}

long scan_operand_count() {
    const char* text = std::getenv("MANDEL_EXTENDED_OPERANDS");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 3000000;
}

TEST(scan_expressions, random_operands) {
    set_extended_precision();
    const uint64_t seed = 20261217;
    const long count = scan_operand_count();
    std::printf("random scan operands: seed %llu, %ld sets (MANDEL_EXTENDED_OPERANDS)\n",
                static_cast<unsigned long long>(seed), count);
    std::mt19937_64 random(seed);
    for (long i = 0; i < count; ++i) {
        const uint64_t x = random(), y = random();
        const float a =
            shaped_single(static_cast<uint32_t>(x), static_cast<uint32_t>(x >> 32), chain_ranges);
        const float b =
            shaped_single(static_cast<uint32_t>(y), static_cast<uint32_t>(y >> 32), chain_ranges);
        const uint64_t z = random();
        const float c =
            shaped_single(static_cast<uint32_t>(z), static_cast<uint32_t>(z >> 32), added_ranges);
        ASSERT_TRUE(same_scan_expressions(a, b, c)) << "operand set " << i;
    }
}

} // namespace
