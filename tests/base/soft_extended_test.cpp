// The software extended type on known encodings: results the x87 gives, written down, so
// that the type is tested on processors without an x87 too (where extended_difference_test
// cannot run). Roundings at ties, denormals, overflow, the x87's NaN rules, conversions in
// and out with single rounding, and the integer indefinite.
#include "runtime/base/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The two fields of the 80-bit format as the tables write them: sign and biased exponent in
// `sign_exponent`, and a 64-bit significand whose top bit is the explicit integer bit, so 1 is
// 0x3FFF:8000000000000000.
struct encoding {
    uint16_t sign_exponent;
    uint64_t significand;
};

// Passes both fields to `from_encoding`, so the tables can name the encodings no arithmetic
// produces: signalling NaNs, unnormals, pseudo-infinities.
soft_extended value_of(encoding e) {
    return soft_extended::from_encoding(e.sign_exponent, e.significand);
}

// Compares results as text rather than as values, so a failure prints both encodings in full, and
// a sign of zero or a NaN's significand must match too. The 32-byte buffer holds the 21 characters
// plus the terminator.
std::string text_of(soft_extended v) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", v.sign_exponent,
                  static_cast<unsigned long long>(v.significand));
    return text;
}

// What both integer conversions give for NaNs, infinities and out-of-range values. Since it equals
// -2^63, the table expects it for -2^63 as well, and the two outcomes cannot be told apart.
constexpr int64_t indefinite = std::numeric_limits<int64_t>::min();

TEST(soft_extended, arithmetic_gives_the_x87_encodings) {
    // `operation` is '+', '-' or '*'; any other character divides.
    struct arithmetic_case {
        const char* what;
        char operation;
        encoding a, b, result;
    };
    // A worked case is the first one. 0x3FBF is 0x3FFF minus 64, so b is 2^-64, exactly half the
    // unit 2^-63 of a significand at exponent 0. The sum is a tie and goes to the even significand
    // 8000000000000000. In "1 / 3", the bits past the 64th run 1010…, more than half a unit, so
    // the repeating AAAA… ends in AB.
    const arithmetic_case cases[] = {
        {"1 + 2^-64: a tie, to the even 1",
         '+',
         {0x3FFF, 0x8000000000000000},
         {0x3FBF, 0x8000000000000000},
         {0x3FFF, 0x8000000000000000}},
        {"(1 + 2^-63) + 2^-64: a tie, to the even above",
         '+',
         {0x3FFF, 0x8000000000000001},
         {0x3FBF, 0x8000000000000000},
         {0x3FFF, 0x8000000000000002}},
        {"just above a tie: up",
         '+',
         {0x3FFF, 0x8000000000000000},
         {0x3FBF, 0x8000000000000001},
         {0x3FFF, 0x8000000000000001}},
        {"1 - (2^-64 + 2^-127): down to 1 - 2^-64",
         '-',
         {0x3FFF, 0x8000000000000000},
         {0x3FBF, 0x8000000000000001},
         {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
        {"x - x: +0",
         '-',
         {0x3FFF, 0x8000000000000123},
         {0x3FFF, 0x8000000000000123},
         {0x0000, 0x0000000000000000}},
        {"-0 + -0: -0",
         '+',
         {0x8000, 0x0000000000000000},
         {0x8000, 0x0000000000000000},
         {0x8000, 0x0000000000000000}},
        {"two denormals sum to the smallest normal",
         '+',
         {0x0000, 0x4000000000000000},
         {0x0000, 0x4000000000000000},
         {0x0001, 0x8000000000000000}},
        {"the largest normal + half its unit: a tie, to infinity",
         '+',
         {0x7FFE, 0xFFFFFFFFFFFFFFFF},
         {0x7FBE, 0x8000000000000000},
         {0x7FFF, 0x8000000000000000}},
        {"inf + -inf: the default NaN",
         '+',
         {0x7FFF, 0x8000000000000000},
         {0xFFFF, 0x8000000000000000},
         {0xFFFF, 0xC000000000000000}},
        {"two quiet NaNs: the larger significand",
         '+',
         {0x7FFF, 0xC000000000000001},
         {0xFFFF, 0xC000000000000002},
         {0xFFFF, 0xC000000000000002}},
        {"equal significands: the positive one",
         '+',
         {0xFFFF, 0xC000000000000001},
         {0x7FFF, 0xC000000000000001},
         {0x7FFF, 0xC000000000000001}},
        {"a signalling and a quiet NaN: the quiet one",
         '*',
         {0x7FFF, 0x8000000000000005},
         {0xFFFF, 0xC000000000000001},
         {0xFFFF, 0xC000000000000001}},
        {"a signalling NaN: made quiet, its sign kept",
         '-',
         {0x3FFF, 0x8000000000000000},
         {0xFFFF, 0x8000000000000005},
         {0xFFFF, 0xC000000000000005}},
        {"an unnormal: the default NaN",
         '+',
         {0x3FFF, 0x4000000000000000},
         {0x3FFF, 0x8000000000000000},
         {0xFFFF, 0xC000000000000000}},
        {"(1 + 2^-63)^2 rounds to 1 + 2^-62",
         '*',
         {0x3FFF, 0x8000000000000001},
         {0x3FFF, 0x8000000000000001},
         {0x3FFF, 0x8000000000000002}},
        {"(2 - 2^-63)^2: the carry into the next exponent",
         '*',
         {0x3FFF, 0xFFFFFFFFFFFFFFFF},
         {0x3FFF, 0xFFFFFFFFFFFFFFFF},
         {0x4000, 0xFFFFFFFFFFFFFFFE}},
        {"the smallest normal by (0.5 + 2^-64): a denormal, rounded",
         '*',
         {0x0001, 0x8000000000000000},
         {0x3FFE, 0x8000000000000001},
         {0x0000, 0x4000000000000000}},
        {"half the smallest denormal: a tie, to +0",
         '*',
         {0x0000, 0x0000000000000001},
         {0x3FFE, 0x8000000000000000},
         {0x0000, 0x0000000000000000}},
        {"just over half of it: the smallest denormal, negative",
         '*',
         {0x8000, 0x0000000000000001},
         {0x3FFE, 0x8000000000000001},
         {0x8000, 0x0000000000000001}},
        {"a denormal grown into a normal",
         '*',
         {0x0000, 0x7FFFFFFFFFFFFFFF},
         {0x3FFF, 0xC000000000000000},
         {0x0001, 0xBFFFFFFFFFFFFFFE}},
        {"overflow: infinity",
         '*',
         {0x7FFE, 0x8000000000000000},
         {0x4000, 0x8000000000000000},
         {0x7FFF, 0x8000000000000000}},
        {"inf * -0: the default NaN",
         '*',
         {0x7FFF, 0x8000000000000000},
         {0x8000, 0x0000000000000000},
         {0xFFFF, 0xC000000000000000}},
        {"1 / 3",
         '/',
         {0x3FFF, 0x8000000000000000},
         {0x4000, 0xC000000000000000},
         {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
        {"-2 / 3",
         '/',
         {0xC000, 0x8000000000000000},
         {0x4000, 0xC000000000000000},
         {0xBFFE, 0xAAAAAAAAAAAAAAAB}},
        {"1 / -0: -inf",
         '/',
         {0x3FFF, 0x8000000000000000},
         {0x8000, 0x0000000000000000},
         {0xFFFF, 0x8000000000000000}},
        {"0 / -0: the default NaN",
         '/',
         {0x0000, 0x0000000000000000},
         {0x8000, 0x0000000000000000},
         {0xFFFF, 0xC000000000000000}},
        {"the smallest normal / 1.5: a denormal",
         '/',
         {0x0001, 0x8000000000000000},
         {0x3FFF, 0xC000000000000000},
         {0x0000, 0x5555555555555555}},
        {"x / x: 1",
         '/',
         {0x4005, 0xA000000000000000},
         {0x4005, 0xA000000000000000},
         {0x3FFF, 0x8000000000000000}},
        {"a quotient just over 0.5",
         '/',
         {0x3FFF, 0x8000000000000001},
         {0x3FFF, 0xFFFFFFFFFFFFFFFF},
         {0x3FFE, 0x8000000000000002}},
    };
    // Each case builds both operands from their encodings, does one operation and compares the
    // whole encoding, not just the numeric value.
    for (const arithmetic_case& c : cases) {
        const soft_extended a = value_of(c.a), b = value_of(c.b);
        // The chain falls through to division, so a case written with a mistyped operator divides
        // rather than failing to compile.
        const soft_extended got = c.operation == '+'   ? a + b
                                  : c.operation == '-' ? a - b
                                  : c.operation == '*' ? a * b
                                                       : a / b;
        // `c.what` names the failing case, since the loop runs all cases in one test.
        EXPECT_EQ(text_of(got), text_of(value_of(c.result))) << c.what;
    }
}

TEST(soft_extended, conversions_out_round_once) {
    // One extended value with the exact float and double bit patterns expected from it, and the
    // results of rounding (ties to even) and truncating (toward zero) to int64.
    struct conversion_case {
        const char* what;
        encoding value;
        uint32_t float_bits;
        uint64_t double_bits;
        int64_t rounded, truncated;
    };
    // The second case is the reason to round once. Going through double first keeps 1 + 2^-24
    // exactly (0x3FF0000010000000) and drops the 2^-63 bit. The float step then sees a tie and
    // goes to the even 1. Rounding directly sees more than half and gives 0x3F800001. Likewise
    // 2^63 - 0.5 rounds up to 2^63, out of range, so it is indefinite, yet truncates to 2^63 - 1.
    const conversion_case cases[] = {
        {"1 + 2^-24: float tie to 1",
         {0x3FFF, 0x8000008000000000},
         0x3F800000,
         0x3FF0000010000000,
         1,
         1},
        {"1 + 2^-24 + 2^-63: float up, not twice rounded through double",
         {0x3FFF, 0x8000008000000001},
         0x3F800001,
         0x3FF0000010000000,
         1,
         1},
        {"1 + 2^-53 + 2^-63: double up",
         {0x3FFF, 0x8000000000000401},
         0x3F800000,
         0x3FF0000000000001,
         1,
         1},
        {"2.5: integer tie to 2",
         {0x4000, 0xA000000000000000},
         0x40200000,
         0x4004000000000000,
         2,
         2},
        {"-1.5: integer tie to -2",
         {0xBFFF, 0xC000000000000000},
         0xBFC00000,
         0xBFF8000000000000,
         -2,
         -1},
        {"0.5: to 0", {0x3FFE, 0x8000000000000000}, 0x3F000000, 0x3FE0000000000000, 0, 0},
        {"-0.75: to -1, truncated to 0",
         {0xBFFE, 0xC000000000000000},
         0xBF400000,
         0xBFE8000000000000,
         -1,
         0},
        {"2^63: integer indefinite",
         {0x403E, 0x8000000000000000},
         0x5F000000,
         0x43E0000000000000,
         indefinite,
         indefinite},
        {"-2^63",
         {0xC03E, 0x8000000000000000},
         0xDF000000,
         0xC3E0000000000000,
         indefinite,
         indefinite},
        {"2^63 - 0.5: rounds out of range, truncates to 2^63 - 1",
         {0x403D, 0xFFFFFFFFFFFFFFFF},
         0x5F000000,
         0x43E0000000000000,
         indefinite,
         9223372036854775807},
        {"2^62 - 0.5: to the even 2^62",
         {0x403C, 0xFFFFFFFFFFFFFFFE},
         0x5E800000,
         0x43D0000000000000,
         4611686018427387904,
         4611686018427387903},
        {"halfway to the float overflow: infinity",
         {0x407E, 0xFFFFFF8000000000},
         0x7F800000,
         0x47EFFFFFF0000000,
         indefinite,
         indefinite},
        {"2^-150: float tie to 0, a double",
         {0x3F69, 0x8000000000000000},
         0x00000000,
         0x3690000000000000,
         0,
         0},
        {"a float denormal rounding up to the smallest normal",
         {0x3F80, 0xFFFFFF0000000000},
         0x00800000,
         0x380FFFFFE0000000,
         0,
         0},
        {"just above half the smallest double denormal",
         {0x3BCC, 0x8000000000000001},
         0x00000000,
         0x0000000000000001,
         0,
         0},
        {"the smallest denormal: +0 in float and double",
         {0x0000, 0x0000000000000001},
         0x00000000,
         0x0000000000000000,
         0,
         0},
        {"a signalling NaN: a quiet one",
         {0xFFFF, 0x8000000000000001},
         0xFFC00000,
         0xFFF8000000000000,
         indefinite,
         indefinite},
        {"a NaN's upper significand bits stay",
         {0x7FFF, 0xC000060000000001},
         0x7FC00006,
         0x7FF80000C0000000,
         indefinite,
         indefinite},
        {"an unnormal: the default NaN, integer indefinite",
         {0x3FFF, 0x4000000000000000},
         0xFFC00000,
         0xFFF8000000000000,
         indefinite,
         indefinite},
        {"-inf",
         {0xFFFF, 0x8000000000000000},
         0xFF800000,
         0xFFF0000000000000,
         indefinite,
         indefinite},
    };
    for (const conversion_case& c : cases) {
        const soft_extended v = value_of(c.value);
        // Both conversions start from the same extended value, not one from the other, which is
        // what the double-rounding cases check.
        const auto f = static_cast<float>(v);
        const auto d = static_cast<double>(v);
        uint32_t float_bits = 0;
        uint64_t double_bits = 0;
        // Reads the bit patterns, because comparing as float would find a NaN unequal to itself
        // and -0 equal to +0.
        std::memcpy(&float_bits, &f, sizeof f);
        std::memcpy(&double_bits, &d, sizeof d);
        EXPECT_EQ(float_bits, c.float_bits) << c.what;
        EXPECT_EQ(double_bits, c.double_bits) << c.what;
        // The cases show ties to even (2.5 to 2, -1.5 to -2, 0.5 to 0) and truncation toward zero
        // (-0.75 to 0, -1.5 to -1).
        EXPECT_EQ(round_to_integer(v), c.rounded) << c.what;
        EXPECT_EQ(truncate_to_integer(v), c.truncated) << c.what;
    }
}

TEST(soft_extended, conversions_in_are_exact) {
    // Both helpers make the input from raw bits, so denormals, signalling NaNs and negative zero
    // arrive exactly as written.
    const auto from_float = [](uint32_t bits) {
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return soft_extended(f);
    };
    const auto from_double = [](uint64_t bits) {
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return soft_extended(d);
    };
    struct conversion_case {
        const char* what;
        soft_extended value;
        encoding expected;
    };
    // The smallest float denormal is 2^-149. Its exponent field is 16383 - 149 = 16234 = 0x3F6A,
    // with only the integer bit set, so the extended form is normal. The smallest double denormal
    // likewise gets 16383 - 1074 = 0x3BCD. The double NaN's 52-bit fraction 0x123 moves up 11
    // places to 0x91800, under the integer bit and a set quiet bit.
    const conversion_case cases[] = {
        {"float 1", from_float(0x3F800000), {0x3FFF, 0x8000000000000000}},
        {"the smallest float denormal, normalised",
         from_float(0x00000001),
         {0x3F6A, 0x8000000000000000}},
        {"a float denormal", from_float(0x80600000), {0xBF80, 0xC000000000000000}},
        {"a negative signalling float NaN, made quiet",
         from_float(0xFF800001),
         {0xFFFF, 0xC000010000000000}},
        {"float infinity", from_float(0x7F800000), {0x7FFF, 0x8000000000000000}},
        {"the smallest double denormal",
         from_double(0x0000000000000001),
         {0x3BCD, 0x8000000000000000}},
        {"double -0", from_double(0x8000000000000000), {0x8000, 0}},
        {"the largest double", from_double(0x7FEFFFFFFFFFFFFF), {0x43FE, 0xFFFFFFFFFFFFF800}},
        {"a double NaN", from_double(0x7FF0000000000123), {0x7FFF, 0xC000000000091800}},
        {"the smallest int64",
         soft_extended(std::numeric_limits<int64_t>::min()),
         {0xC03E, 0x8000000000000000}},
        {"the largest int64",
         soft_extended(std::numeric_limits<int64_t>::max()),
         {0x403D, 0xFFFFFFFFFFFFFFFE}},
        {"int32 -1", soft_extended(int32_t{-1}), {0xBFFF, 0x8000000000000000}},
        {"int 0", soft_extended(0), {0x0000, 0}},
    };
    // Compares only the encodings, as text, so a failure shows which field differs.
    for (const conversion_case& c : cases)
        EXPECT_EQ(text_of(c.value), text_of(value_of(c.expected))) << c.what;
}

TEST(soft_extended, comparisons_leave_nans_unordered) {
    // `unordered` is the outcome when either operand is a NaN or an encoding the x87 does not
    // support: every comparison is false except `!=`.
    enum order { less, equal, greater, unordered };
    struct comparison_case {
        const char* what;
        encoding a, b;
        order expected;
    };
    // The last two cases show that an unnormal is unordered even against itself, and that a
    // pseudo-infinity with a zero significand is not equal to the real infinity.
    const comparison_case cases[] = {
        {"1 and 1 + 2^-63", {0x3FFF, 0x8000000000000000}, {0x3FFF, 0x8000000000000001}, less},
        {"-1 and -(1 + 2^-63)",
         {0xBFFF, 0x8000000000000000},
         {0xBFFF, 0x8000000000000001},
         greater},
        {"-0 and +0", {0x8000, 0}, {0x0000, 0}, equal},
        {"a denormal and the smallest normal",
         {0x0000, 0x7FFFFFFFFFFFFFFF},
         {0x0001, 0x8000000000000000},
         less},
        {"-infinity and the lowest normal",
         {0xFFFF, 0x8000000000000000},
         {0xFFFE, 0xFFFFFFFFFFFFFFFF},
         less},
        {"a negative denormal and -0", {0x8000, 1}, {0x8000, 0}, less},
        {"a quiet NaN and itself",
         {0x7FFF, 0xC000000000000000},
         {0x7FFF, 0xC000000000000000},
         unordered},
        {"a signalling NaN and 1",
         {0x7FFF, 0x8000000000000001},
         {0x3FFF, 0x8000000000000000},
         unordered},
        {"an unnormal and itself",
         {0x3FFF, 0x4000000000000000},
         {0x3FFF, 0x4000000000000000},
         unordered},
        {"a pseudo-infinity and infinity", {0x7FFF, 0}, {0x7FFF, 0x8000000000000000}, unordered},
    };
    // All six operators are checked against one expected order, so each case tests that they agree
    // with one another as well as with the x87's results.
    for (const comparison_case& c : cases) {
        const soft_extended a = value_of(c.a), b = value_of(c.b);
        EXPECT_EQ(a < b, c.expected == less) << c.what;
        EXPECT_EQ(a <= b, c.expected == less || c.expected == equal) << c.what;
        EXPECT_EQ(a == b, c.expected == equal) << c.what;
        EXPECT_EQ(a != b, c.expected != equal) << c.what;
        EXPECT_EQ(a >= b, c.expected == greater || c.expected == equal) << c.what;
        EXPECT_EQ(a > b, c.expected == greater) << c.what;
    }
}

} // namespace
