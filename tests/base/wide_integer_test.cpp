// The 128-bit words of the software extended type: the portable forms (two 64-bit halves,
// as 32-bit hosts use them) against the native 128-bit integer where the host has one, the
// division, and the sticky shift, which must keep every lost bit in bit 0.
#include "runtime/base/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// Checks the 128-bit word helpers against known answers and, where the compiler offers unsigned
// __int128, against a million random native results. In the sticky shift, shifting hi
// 0x8000000000000000, lo 0x11 right by 2 drops the bits 01 of lo, so lo becomes 0x4 with bit 0
// forced on, giving 0x5. With lo 0x10 the dropped bits are 00 and lo stays 0x4. Counts past 127
// keep only the sticky bit: 1 if any bit was set, else 0.
TEST(wide_integer, sticky_shift_keeps_lost_bits_in_bit_0) {
    struct shift_case {
        uint64_t hi, lo;
        int count;
        uint64_t expected_hi, expected_lo;
    };
    const shift_case cases[] = {
        {0x8000000000000000, 0, 0, 0x8000000000000000, 0},
        {0x8000000000000000, 0x11, 2, 0x2000000000000000, 0x5}, // a bit lost
        {0x8000000000000000, 0x10, 2, 0x2000000000000000, 0x4}, // nothing lost
        {0x2, 0x1, 64, 0, 0x3},
        {0x2, 0, 64, 0, 0x2},
        {0x6, 0, 65, 0, 0x3},
        {0x5, 0, 65, 0, 0x3},
        {0x8000000000000000, 0, 127, 0, 1},
        {0, 1, 127, 0, 1},
        {0, 1, 500, 0, 1},
        {0, 0, 500, 0, 0},
    };
    for (const shift_case& c : cases) {
        const wide_word got = shift_right_sticky(make_wide(c.hi, c.lo), c.count);
        EXPECT_EQ(high_half(got), c.expected_hi) << "count " << c.count;
        EXPECT_EQ(low_half(got), c.expected_lo) << "count " << c.count;
    }
}

TEST(wide_integer, division_gives_quotient_and_remainder) {
    struct division_case {
        uint64_t hi, lo, divisor, quotient, remainder;
    };
    // Every high half is below its divisor, so each quotient fits 64 bits; for example 2·2^64 / 3
    // gives 0xAAAAAAAAAAAAAAAA remainder 2, since 3 × 0xAAAAAAAAAAAAAAAA = 2^65 − 2.
    const division_case cases[] = {
        {0, 100, 7, 14, 2},
        {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0x8000000000000000, 0},
        {2, 0, 3, 0xAAAAAAAAAAAAAAAA, 2},
        {0x7FFFFFFF00000000, 0, 0x8000000000000001, 0xFFFFFFFDFFFFFFFE, 0x200000002},
    };
    for (const division_case& c : cases) {
        uint64_t remainder = 0;
        EXPECT_EQ(divide_wide(make_wide(c.hi, c.lo), c.divisor, &remainder), c.quotient);
        EXPECT_EQ(remainder, c.remainder);
    }
}

#if defined(__SIZEOF_INT128__)
// Splits a native value into the hi, lo pair in member order; native_of joins them back, so the
// two helpers are inverses.
portable_wide portable_of(unsigned __int128 v) {
    return {static_cast<uint64_t>(v >> 64), static_cast<uint64_t>(v)};
}
unsigned __int128 native_of(portable_wide v) {
    return static_cast<unsigned __int128>(v.hi) << 64 | v.lo;
}

TEST(wide_integer, portable_forms_equal_the_native_integer) {
    // The fixed seed makes any failing iteration reproducible, and ASSERT stops at the first
    // mismatch instead of reporting a million.
    std::mt19937_64 random(77);
    for (int i = 0; i < 1000000; ++i) {
        // Short and long operands alike: sizes decide the carries and the normalising shifts.
        const uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
        const unsigned __int128 x = static_cast<unsigned __int128>(random()) << 64 | a;
        const unsigned __int128 y = static_cast<unsigned __int128>(b) << 64 | random();
        // Counts stay within 0 to 127 because shifting the native integer by 128 or more is
        // undefined.
        const int n = static_cast<int>(random() % 128);
        ASSERT_EQ(native_of(multiply_portable(a, b)), static_cast<unsigned __int128>(a) * b);
        // Sums and differences wrap modulo 2^128 on both sides, so overflowing cases must match
        // too.
        ASSERT_EQ(native_of(portable_of(x) + portable_of(y)), x + y);
        ASSERT_EQ(native_of(portable_of(x) - portable_of(y)), x - y);
        ASSERT_EQ(native_of(portable_of(x) << n), x << n) << n;
        ASSERT_EQ(native_of(portable_of(x) >> n), x >> n) << n;
        ASSERT_EQ(portable_of(x) < portable_of(y), x < y);
        const uint64_t d = b == 0 ? 1 : b;
        // Taking the high half modulo the divisor keeps the quotient within 64 bits; d stands in
        // for a zero b so there is never a division by zero.
        const unsigned __int128 dividend = static_cast<unsigned __int128>(a % d) << 64 | random();
        uint64_t remainder = 0;
        ASSERT_EQ(divide_wide(dividend, d, &remainder), static_cast<uint64_t>(dividend / d));
        ASSERT_EQ(remainder, static_cast<uint64_t>(dividend % d));
    }
}
#endif

} // namespace
