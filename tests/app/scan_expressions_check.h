// The software type's scan expressions held against the same expressions by its operators
// and, where there is an x87, by the x87's: the bits of each result. Operands are shaped so
// that every path comes often: chain values in and around the inline range, near zero and
// beyond it; added values from the finest the frames hold to the largest; zeros, denormals,
// infinities and NaNs; significands with long runs of low zeros, which make ties. Shared by
// the unit test and the fuzz target.
#pragma once

#include "app/program/scan_expressions.h"
#include "runtime/base/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

inline float float_from_bits(uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline uint32_t bits_from_float(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A single-precision operand from random bits: `spread` picks the exponent among `ranges`
// (lowest, highest unbiased; -127 is zero or a denormal, 128 an infinity or a NaN), its
// upper bits whether and how many low bits of the significand are cleared.
struct exponent_range {
    int32_t lowest;
    int32_t highest;
};
inline constexpr exponent_range chain_ranges[] = {{-8, 1},      {-8, 1}, {-20, -6},    {-45, -20},
                                                  {-127, -100}, {0, 3},  {-127, -127}, {128, 128}};
inline constexpr exponent_range added_ranges[] = {{-40, 2},     {-40, 2}, {-70, -35}, {-127, -60},
                                                  {-127, -127}, {2, 4},   {128, 128}, {-3, 1}};

template <size_t count>
float shaped_single(uint32_t bits, uint32_t spread, const exponent_range (&ranges)[count]) {
    const exponent_range range = ranges[spread % count];
    const auto span = static_cast<uint32_t>(range.highest - range.lowest + 1);
    const int32_t exponent = range.lowest + static_cast<int32_t>((spread >> 8) % span);
    uint32_t fraction = bits & 0x7FFFFFu;
    if ((spread >> 16) % 2 != 0) fraction &= ~uint32_t{0} << ((spread >> 17) % 24);
    // NaNs quiet: no value the program makes is a signalling NaN, and the x87's answer for
    // one depends on whether the compiler loads it before the sum or adds it from memory.
    if (exponent == 128 && fraction != 0) fraction |= 0x400000u;
    return float_from_bits((bits & 0x80000000u) | static_cast<uint32_t>(exponent + 127) << 23 |
                           fraction);
}

inline std::string describe_singles(float a, float b, float c) {
    char text[64];
    std::snprintf(text, sizeof text, "%08x %08x %08x", bits_from_float(a), bits_from_float(b),
                  bits_from_float(c));
    return text;
}

// The results of one operand set by the software type's own expressions and by its
// operators, and where there is an x87 by the x87's; false (and a failure naming the
// expression and the operands) at the first that differ.
inline bool same_scan_expressions(float a, float b, float c) {
    const auto same = [&](const char* expression, uint32_t own, uint32_t by_operators,
                          uint32_t by_x87) {
        if (own == by_operators && own == by_x87) return true;
        ADD_FAILURE() << expression << " of " << describe_singles(a, b, c) << ": own " << std::hex
                      << own << ", by the operators " << by_operators << ", by the x87 " << by_x87;
        return false;
    };
    using soft = soft_extended;
#if defined(MANDEL_HAS_X87)
    using x87 = x87_extended;
#else
    using x87 = soft_extended; // no x87 here: the operators stand in
#endif
    // The program's limit 4, and 2, which sums of these values can equal.
    return same("a^2 + b^2 < 4", squares_below<soft>(a, b, 4),
                written::squares_below<soft>(a, b, 4), written::squares_below<x87>(a, b, 4)) &&
           same("a^2 + b^2 < 2", squares_below<soft>(a, b, 2),
                written::squares_below<soft>(a, b, 2), written::squares_below<x87>(a, b, 2)) &&
           same("(a^2 - b^2) + c", bits_from_float(difference_of_squares_plus<soft>(a, b, c)),
                bits_from_float(written::difference_of_squares_plus<soft>(a, b, c)),
                bits_from_float(written::difference_of_squares_plus<x87>(a, b, c))) &&
           same("2 * a * b + c", bits_from_float(twice_product_plus<soft>(a, b, c)),
                bits_from_float(written::twice_product_plus<soft>(a, b, c)),
                bits_from_float(written::twice_product_plus<x87>(a, b, c))) &&
           same("a + 1", bits_from_float(plus_one<soft>(a)),
                bits_from_float(written::plus_one<soft>(a)),
                bits_from_float(written::plus_one<x87>(a)));
}
