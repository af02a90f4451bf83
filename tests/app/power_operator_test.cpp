/*
 * Holds power_operator to the library pow: squares of single-precision values must match it bit
 * for bit through both the float-and-integer call and the generic extended call, and a table of
 * cases fixes the results and the pending error code.
 */
#include "app/program/power_operator.h"
#include "runtime/core/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Equal when both round to the same double bits, so -0 and +0 differ, and a must itself be exactly
// a double.
bool same_bits(extended a, extended b) {
    double da = static_cast<double>(a), db = static_cast<double>(b);
    return std::memcmp(&da, &db, sizeof da) == 0 && a == static_cast<extended>(da);
}

// NaN is the only value unequal to itself.
bool is_nan(extended v) { return v != v; }

// The squares the program takes are of single-precision values: the quick path must give
// exactly what the library's pow gives.
TEST(power_operator, squares_of_floats_equal_the_library_pow) {
    // Signed zeros, the smallest denormal, the smallest normal, the largest finite values and the
    // infinities.
    const float edges[] = {0.0f,           -0.0f,           1e-45f,   -1e-45f,   1.17549435e-38f,
                           3.40282347e38f, -3.40282347e38f, INFINITY, -INFINITY, 0.1f,
                           -2.5f,          1.4937569f};
    for (float f : edges)
        ASSERT_TRUE(same_bits(power_operator(f, 2), std::pow(static_cast<double>(f), 2.0)))
            << "a = " << f;
    // A fixed seed gives the same two million operands on every run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000000; ++i) {
        uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (std::isnan(f)) continue;
        extended want = std::pow(static_cast<double>(f), 2.0);
        extended got = power_operator(f, 2);
        extended generic = power_operator(static_cast<extended>(f), extended(2));
        ASSERT_TRUE(same_bits(got, want) || (is_nan(want) && is_nan(got))) << "a = " << f;
        ASSERT_TRUE(same_bits(generic, want) || (is_nan(want) && is_nan(generic)))
            << "a = " << f;
    }
}

TEST(power_operator, cases) {
    struct power_case {
        extended a, b;
        extended result;
        uint32_t error;
    };
    // One tenth is not exactly a double, so this case goes through the rounding before pow.
    const extended tenth = extended(1) / 10;
    const power_case cases[] = {
        {3, 2, 9, 0},
        {-3, 2, 9, 0},
        {-2, 3, -8, 0},
        {2, 0.5, std::sqrt(2.0), 0},
        {-2, 0.5, 0, 5},
        {-2, NAN, 0, 5},
        // A base that is not a double: rounded to one before pow.
        {tenth, 2, std::pow(static_cast<double>(tenth), 2.0), 0},
        {-0.0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // Cleared first because each case checks the error code it leaves behind.
        errors.pending_error.store(0);
        extended got = power_operator(c.a, c.b);
        EXPECT_EQ(errors.pending_error.load(), c.error)
            << "a=" << double(c.a) << " b=" << double(c.b);
        EXPECT_TRUE(same_bits(got, c.result)) << "a=" << double(c.a) << " b=" << double(c.b);
    }
    // Leaves no error pending for the tests that run after this one.
    errors.pending_error.store(0);
}

} // namespace
