// The expressions on the scan's chain of dependent steps, each of single-precision values in
// the extended format: the escape test a^2 + b^2 < limit, the next real part (a^2 - b^2) + c,
// the next imaginary part 2 * a * b + c and the count's step a + 1, the last three rounded to
// single precision as their statements store them. Squares and products of single-precision
// values are exact in the extended format; each sum is rounded to 64 significant bits, ties
// to even, then the store rounds to 24.
//
// `written` holds them as the program writes them, with the type's operators: that is all
// the x87 needs. For the software type each operator rounds and takes its operands apart
// anew, so the specialisations below take the whole expression at once, in a fixed-point
// frame of 64-bit integers (see `single_fixed`), from operands taken apart once, when they
// are stored. Where the frame cannot give the answer for certain, they take the operators.
// Pure functions and values, any thread.
#pragma once

#include "runtime/base/extended.h"

#include <cstdint>
#include <cstring>

// The software type's expressions in 64-bit integers of units of 2^-60. Every term there is
// exact and below 2^63, and each sum an integer below 2^63 (or the step goes out of line),
// so it has at most 63 significant bits: the extended format holds it exactly, and only the
// store to single precision rounds. The terms are whole units for chain values from 2^-7 up
// to below 2 (squares below 2^62, twice the product of two below 2^63) and for added values
// from 2^-37 up to below 4 (below 2^62). The expressions take such values inline; the rest,
// zero chain values included (they come once a point), goes out of line
// (scan_expressions.cpp).
namespace single_fixed {

constexpr int frame = 60;

// A single-precision value m * 2^(exponent - 23); denormals (and zero) with m below 2^23
// and the exponent -126, infinities and NaNs with the exponent 128.
struct single_parts {
    uint64_t significand;
    int32_t exponent;
    bool negative;
};

inline single_parts parts_of(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t field = (bits >> 23) & 0xFFu;
    return {(bits & 0x7FFFFFu) | (field != 0 ? 0x800000u : 0u),
            field == 0 ? -126 : static_cast<int32_t>(field) - 127, (bits >> 31) != 0};
}

// The same for the inline ranges, which hold only normal values: zero and denormals get the
// exponent -127, outside them, and no care.
inline single_parts parts_of_normal(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return {(bits & 0x7FFFFFu) | 0x800000u, static_cast<int32_t>((bits >> 23) & 0xFFu) - 127,
            (bits >> 31) != 0};
}

inline bool within(int32_t exponent, int32_t lowest, int32_t highest) {
    return static_cast<uint32_t>(exponent - lowest) <= static_cast<uint32_t>(highest - lowest);
}

inline int64_t with_sign(uint64_t magnitude, bool negative) {
    const uint64_t mask = 0 - static_cast<uint64_t>(negative); // no branch: signs look random
    return static_cast<int64_t>((magnitude ^ mask) - mask);
}

// A chain value as the software type's scan holds it: the value, and its parts and square
// in units, worked out once as it is stored; `whole` when the square is whole units. Packed
// into three words: the scan copies it every step.
struct chain_single {
    uint64_t square = 0;
    float value = 0;
    uint32_t significand = 0;
    int32_t exponent = -127;
    bool negative = false;
    bool whole = false;

    chain_single() = default;
    chain_single(float v) : value(v) { // NOLINT(google-explicit-constructor): stores take floats
        const single_parts parts = parts_of_normal(v);
        significand = static_cast<uint32_t>(parts.significand);
        exponent = parts.exponent;
        negative = parts.negative;
        whole = within(exponent, -7, 0);
        const int32_t shift = 2 * exponent - 46 + frame;
        square = (parts.significand * parts.significand) << (whole ? shift : 0);
    }
    operator float() const { return value; } // NOLINT(google-explicit-constructor)
};

// An added value as the software type's scan holds it: the value and its signed units.
struct added_single {
    float value = 0;
    int64_t units = 0;
    bool whole = false;

    added_single() = default;
    added_single(float v) : value(v) { // NOLINT(google-explicit-constructor): stores take floats
        const single_parts parts = parts_of_normal(v);
        whole = within(parts.exponent, -37, 1);
        const int32_t shift = parts.exponent - 23 + frame;
        units = with_sign(parts.significand << (whole ? shift : 0), parts.negative);
    }
    operator float() const { return value; } // NOLINT(google-explicit-constructor)
};

// The store of an integer of units of 2^-units_exponent (below 2^63 in magnitude): the
// host's conversion of a 64-bit integer to single precision, which IEEE 754 defines as one
// rounding to nearest, ties to even (the rounding mode no code here changes), then a scaling
// by a power of two, which is exact: every nonzero value here is far above the denormals.
// Zero is +0, as a sum that cancels gives when rounding to nearest.
template <int units_exponent> float stored(int64_t units) {
    constexpr float unit = 1.0f / static_cast<float>(uint64_t{1} << units_exponent);
    return static_cast<float>(units) * unit;
}

inline float float_of(uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Out of line (scan_expressions.cpp): what the inline ranges leave.
bool squares_below_beyond(float a, float b, int32_t limit);
float difference_of_squares_plus_beyond(float a, float b, float c);
float twice_product_plus_beyond(float a, float b, float c);

} // namespace single_fixed

// How the scan holds the values on its chain of dependent steps (chain) and the values
// added there (added): for the x87 in its own type, so that they stay in its registers;
// for the software type taken apart once, as they are stored. Either way they hold
// single-precision values, and read as floats.
template <typename number> struct scan_holding {
    using chain = number;
    using added = float;
};
template <> struct scan_holding<soft_extended> {
    using chain = single_fixed::chain_single;
    using added = single_fixed::added_single;
};
template <typename number> using chain_value = typename scan_holding<number>::chain;
template <typename number> using added_value = typename scan_holding<number>::added;

namespace written {

// power_operator's float form with the exponent 2: the square of a single-precision value,
// which is exact in the extended format.
template <typename number> number square(chain_value<number> v) { return number(v) * number(v); }

template <typename number>
bool squares_below(chain_value<number> a, chain_value<number> b, int32_t limit) {
    return square<number>(a) + square<number>(b) < number(limit);
}

template <typename number>
float difference_of_squares_plus(chain_value<number> a, chain_value<number> b,
                                 added_value<number> c) {
    return static_cast<float>((square<number>(a) - square<number>(b)) + number(c));
}

template <typename number>
float twice_product_plus(chain_value<number> a, chain_value<number> b, added_value<number> c) {
    return static_cast<float>(number(2) * number(a) * number(b) + number(c));
}

template <typename number> float plus_one(float a) { return static_cast<float>(number(a) + 1); }

} // namespace written

// The number type is named at each call: the arguments do not say it.
template <typename number>
bool squares_below(chain_value<number> a, chain_value<number> b, int32_t limit) {
    return written::squares_below<number>(a, b, limit);
}
template <typename number>
float difference_of_squares_plus(chain_value<number> a, chain_value<number> b,
                                 added_value<number> c) {
    return written::difference_of_squares_plus<number>(a, b, c);
}
template <typename number>
float twice_product_plus(chain_value<number> a, chain_value<number> b, added_value<number> c) {
    return written::twice_product_plus<number>(a, b, c);
}
template <typename number> float plus_one(float a) { return written::plus_one<number>(a); }

template <>
inline bool squares_below<soft_extended>(single_fixed::chain_single a, single_fixed::chain_single b,
                                         int32_t limit) {
    using namespace single_fixed;
    if (a.whole && b.whole && limit > 0 && limit < 8) [[likely]]
        return a.square + b.square < static_cast<uint64_t>(limit) << frame;
    return squares_below_beyond(a.value, b.value, limit);
}

template <>
inline float difference_of_squares_plus<soft_extended>(single_fixed::chain_single a,
                                                       single_fixed::chain_single b,
                                                       single_fixed::added_single c) {
    using namespace single_fixed;
    if (a.whole && b.whole && c.whole) [[likely]]
        return stored<frame>(static_cast<int64_t>(a.square - b.square) + c.units);
    return difference_of_squares_plus_beyond(a.value, b.value, c.value);
}

template <>
inline float twice_product_plus<soft_extended>(single_fixed::chain_single a,
                                               single_fixed::chain_single b,
                                               single_fixed::added_single c) {
    using namespace single_fixed;
    if (a.whole && b.whole && c.whole) [[likely]] {
        const uint64_t product = (uint64_t{a.significand} * b.significand)
                                 << (a.exponent + b.exponent + 1 - 46 + frame);
        int64_t sum = 0;
        if (!__builtin_add_overflow(with_sign(product, a.negative != b.negative), c.units, &sum))
            [[likely]]
            return stored<frame>(sum);
    }
    return twice_product_plus_beyond(a.value, b.value, c.value);
}

// A whole number from 1 up to below 2^23 plus one: one is a whole number of units of its
// last place, and a carry out of the fraction steps the exponent, so the bits just add.
template <> inline float plus_one<soft_extended>(float a) {
    uint32_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int32_t exponent = static_cast<int32_t>(bits >> 23) - 127; // the sign must be +
    if (single_fixed::within(exponent, 0, 22)) [[likely]] {
        const uint32_t one = uint32_t{1} << (23 - exponent);
        if ((bits & (one - 1)) == 0) return single_fixed::float_of(bits + one);
    }
    return written::plus_one<soft_extended>(a);
}
