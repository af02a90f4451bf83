// The x87 80-bit extended format in software, for processors without an x87: a 64-bit
// significand with an explicit integer bit, a 15-bit exponent, round to nearest with ties
// to even, and the x87's own answers for special values (its default NaN, the NaN it passes
// on, its integer indefinite, denormals). Integer arithmetic only: the host's floating point
// plays no part.
//
// A value is kept taken apart, so that the common case costs little: the significand with
// its integer bit set (denormals too, normalised), the exponent unbiased and without bounds,
// the sign. Zeros and the values that are not numbers have exponents far outside the finite
// range. Normal operands with normal results take the inline paths here; the rest is in
// soft_extended.cpp. Values, any thread.
#pragma once

#include "runtime/base/wide_integer.h"

#include <compare>
#include <cstdint>
#include <cstring>

// The 80-bit encoding: sign in bit 15 of sign_exponent, the biased exponent below it.
struct extended_encoding {
    uint16_t sign_exponent;
    uint64_t significand;

    bool operator==(const extended_encoding&) const = default;
};

struct soft_extended {
    // Exponents of the finite values: normal ones from min_normal to max_normal, denormals
    // below (to min_normal - 63). Zeros, infinities and NaNs, and encodings the x87 does not
    // support, have exponents of their own.
    static constexpr int32_t min_normal = -16382;
    static constexpr int32_t max_normal = 16383;
    static constexpr int32_t zero_exponent = -0x100000;
    static constexpr int32_t special_exponent = 0x100000;     // infinities and NaNs
    static constexpr int32_t unsupported_exponent = 0x200000; // plus the exponent field

    uint64_t significand = 0;         // value = significand * 2^(exponent - 63)
    int32_t exponent = zero_exponent; //
    uint32_t sign = 0;                // 0x8000 for negative values

    soft_extended() = default;
    soft_extended(float v);
    soft_extended(double v);
    soft_extended(int32_t v) : soft_extended(int64_t{v}) {}
    soft_extended(int64_t v);
    explicit operator float() const;
    explicit operator double() const;

    static soft_extended from_encoding(uint16_t sign_exponent, uint64_t significand);
    extended_encoding encoding() const;
};

// The binary formats the type converts from and to: float and double.
struct binary_format {
    int digits;        // significant bits, the hidden integer bit included
    int exponent_bits; //

    constexpr int fraction_bits() const { return digits - 1; }
    constexpr int32_t bias() const { return (1 << (exponent_bits - 1)) - 1; }
    constexpr uint32_t max_field() const { return (1u << exponent_bits) - 1; }
    constexpr int sign_bit() const { return digits - 1 + exponent_bits; }
};
inline constexpr binary_format single_format{24, 8};
inline constexpr binary_format double_format{53, 11};

// The general paths (soft_extended.cpp): every operand, every result. Each depends on its
// arguments alone, so that a compiler may reuse a result.
namespace soft_extended_general {
[[gnu::const]] soft_extended from_binary_bits(uint64_t bits, binary_format format);
[[gnu::const]] uint64_t to_binary_bits(soft_extended v, binary_format format);
[[gnu::const]] soft_extended add(soft_extended a, soft_extended b, bool negate_b);
[[gnu::const]] soft_extended multiply(soft_extended a, soft_extended b);
[[gnu::const]] soft_extended divide(soft_extended a, soft_extended b);
[[gnu::const]] std::partial_ordering compare(soft_extended a, soft_extended b);
} // namespace soft_extended_general

// Nearest integer, ties to even; NaN, infinities and values out of range give the x87's
// integer indefinite, 0x8000000000000000.
int64_t round_to_integer(soft_extended v);
// Toward zero, with the same integer indefinite.
int64_t truncate_to_integer(soft_extended v);

namespace soft_extended_fast {

constexpr uint64_t integer_bit = uint64_t{1} << 63;
constexpr uint64_t half = uint64_t{1} << 63; // of the bits below a rounded significand

// The normal exponents, offset to start at 0; the window's top two are never kept.
inline uint32_t normal_offset(int32_t exponent) {
    return static_cast<uint32_t>(exponent - soft_extended::min_normal);
}
inline bool both_normal(int32_t a, int32_t b) {
    return (normal_offset(a) | normal_offset(b)) < 0x8000u;
}

// What rounding to nearest, ties to even, adds to the kept bits (0 or 1): `below` holds the
// bits under them, `halfway` the value of half a unit there. No branch.
inline uint64_t round_up(uint64_t kept, uint64_t below, uint64_t halfway) {
    return static_cast<uint64_t>(below > halfway) |
           (static_cast<uint64_t>(below == halfway) & kept & 1);
}

// Rounds hi (bit 63 set) to nearest, ties to even, by the bits below it in lo, and stores
// it; false when the result leaves the normal range. Most results here are exact.
inline bool round_normal(uint32_t sign, int32_t exponent, uint64_t hi, uint64_t lo,
                         soft_extended* out) {
    if (lo != 0) [[unlikely]] {
        hi += round_up(hi, lo, half);
        if (hi == 0) {
            hi = integer_bit;
            ++exponent;
        }
    }
    if (exponent < soft_extended::min_normal || exponent > soft_extended::max_normal) [[unlikely]]
        return false;
    out->significand = hi;
    out->exponent = exponent;
    out->sign = sign;
    return true;
}

// A choice without a branch, where which one is as good as random: the mask is all ones to
// take a, zero to take b.
inline uint64_t pick(uint64_t mask, uint64_t a, uint64_t b) { return b ^ ((a ^ b) & mask); }

// The 128-bit words are kept as 64-bit halves here: compilers carry them in registers.
inline soft_extended add(soft_extended a, soft_extended b, bool negate_b) {
    const uint32_t b_sign = b.sign ^ (negate_b ? 0x8000u : 0u);
    if (!both_normal(a.exponent, b.exponent)) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    // The larger magnitude first.
    const uint64_t a_offset = normal_offset(a.exponent), b_offset = normal_offset(b.exponent);
    const uint64_t swap = 0 - static_cast<uint64_t>(make_wide(a_offset, a.significand) <
                                                    make_wide(b_offset, b.significand));
    const uint64_t larger = pick(swap, b.significand, a.significand);
    const uint64_t smaller = a.significand ^ b.significand ^ larger;
    const uint64_t larger_offset = pick(swap, b_offset, a_offset);
    const uint64_t distance = larger_offset - (a_offset ^ b_offset ^ larger_offset);
    if (distance > 63) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    // The larger at bits 63 to 126: nothing of the smaller is lost below it, and a sum has
    // room for its carry. A difference adds the complement.
    const uint64_t opposite = (a.sign ^ b_sign) >> 15;
    const uint64_t flip = 0 - opposite;
    uint64_t lo = 0;
    const uint64_t carry = static_cast<uint64_t>(__builtin_add_overflow(
                               larger << 63, (smaller << (63 - distance)) ^ flip, &lo)) +
                           static_cast<uint64_t>(__builtin_add_overflow(lo, opposite, &lo));
    uint64_t hi = (larger >> 1) + (((smaller >> 1) >> distance) ^ flip) + carry;
    // A cancellation of more than 64 bits (or to zero) takes the general path.
    if (hi == 0) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    const int shift = __builtin_clzll(hi);
    hi = (hi << shift) | ((lo >> 1) >> (63 - shift));
    lo <<= shift;
    soft_extended result;
    if (round_normal(static_cast<uint32_t>(pick(swap, b_sign, a.sign)),
                     static_cast<int32_t>(larger_offset) + soft_extended::min_normal + 1 - shift,
                     hi, lo, &result))
        return result;
    return soft_extended_general::add(a, b, negate_b);
}

inline soft_extended multiply(soft_extended a, soft_extended b) {
    if (!both_normal(a.exponent, b.exponent)) [[unlikely]]
        return soft_extended_general::multiply(a, b);
    const uint32_t sign = a.sign ^ b.sign;
    const int32_t exponent = a.exponent + b.exponent;
    soft_extended result;
    if (((a.significand | b.significand) << 32) == 0) {
        // At most 32 significant bits each (as in values from floats): the product is exact
        // in 64 bits, its top bit at 62 or 63.
        const uint64_t p = (a.significand >> 32) * (b.significand >> 32);
        const uint64_t top = p >> 63;
        if (round_normal(sign, exponent + static_cast<int32_t>(top), p << (1 - top), 0, &result))
            return result;
        return soft_extended_general::multiply(a, b);
    }
    // The product of two significands of [2^63, 2^64) has its top bit at 126 or 127.
    const wide_word p = multiply_wide(a.significand, b.significand);
    const uint64_t top = high_half(p) >> 63;
    const uint64_t hi = (high_half(p) << (1 - top)) | ((low_half(p) >> 63) & (1 - top));
    if (round_normal(sign, exponent + static_cast<int32_t>(top), hi, low_half(p) << (1 - top),
                     &result))
        return result;
    return soft_extended_general::multiply(a, b);
}

// The order of normal values as unsigned 128-bit keys: exponent and significand, negated
// for negative values, offset so that negative keys come first.
inline wide_word order_key(soft_extended v) {
    const wide_word negative = 0 - static_cast<wide_word>(v.sign >> 15);
    const wide_word key =
        (make_wide(normal_offset(v.exponent), v.significand) ^ negative) - negative;
    return key ^ make_wide(integer_bit, 0);
}

// A normal value of a binary format, widened; the rest takes the general path.
inline soft_extended widen(uint64_t bits, binary_format format) {
    const auto field = static_cast<uint32_t>(bits >> format.fraction_bits()) & format.max_field();
    if (field - 1u >= format.max_field() - 1u) [[unlikely]]
        return soft_extended_general::from_binary_bits(bits, format);
    const uint64_t fraction = bits & ((uint64_t{1} << format.fraction_bits()) - 1);
    soft_extended v;
    v.significand = integer_bit | fraction << (64 - format.digits);
    v.exponent = static_cast<int32_t>(field) - format.bias();
    v.sign = static_cast<uint32_t>(bits >> (format.sign_bit() - 15)) & 0x8000u;
    return v;
}

// A value in a binary format's normal range: the significand's upper bits, ties to even;
// a carry out of them steps the exponent, up to infinity if need be. The rest takes the
// general path.
inline uint64_t narrow(const soft_extended& v, binary_format format) {
    const auto field = static_cast<uint32_t>(v.exponent + format.bias());
    if (field - 1u >= format.max_field() - 1u) [[unlikely]]
        return soft_extended_general::to_binary_bits(v, format);
    const int dropped = 64 - format.digits;
    uint64_t kept = v.significand >> dropped;
    kept += round_up(kept, v.significand & ((uint64_t{1} << dropped) - 1),
                     uint64_t{1} << (dropped - 1));
    return (static_cast<uint64_t>(v.sign) << (format.sign_bit() - 15)) +
           (static_cast<uint64_t>(field - 1) << format.fraction_bits()) + kept;
}

} // namespace soft_extended_fast

inline soft_extended::soft_extended(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    *this = soft_extended_fast::widen(bits, single_format);
}

inline soft_extended::soft_extended(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    *this = soft_extended_fast::widen(bits, double_format);
}

inline soft_extended::soft_extended(int64_t v) {
    if (v == 0) return;
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const int shift = __builtin_clzll(magnitude);
    significand = magnitude << shift;
    exponent = 63 - shift;
    sign = v < 0 ? 0x8000u : 0u;
}

inline soft_extended::operator float() const {
    const auto bits = static_cast<uint32_t>(soft_extended_fast::narrow(*this, single_format));
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline soft_extended::operator double() const {
    const uint64_t bits = soft_extended_fast::narrow(*this, double_format);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline soft_extended operator-(soft_extended v) {
    v.sign ^= 0x8000u;
    return v;
}
inline soft_extended operator+(soft_extended a, soft_extended b) {
    return soft_extended_fast::add(a, b, false);
}
inline soft_extended operator-(soft_extended a, soft_extended b) {
    return soft_extended_fast::add(a, b, true);
}
inline soft_extended operator*(soft_extended a, soft_extended b) {
    return soft_extended_fast::multiply(a, b);
}
inline soft_extended operator/(soft_extended a, soft_extended b) {
    return soft_extended_general::divide(a, b);
}

// Comparisons: a NaN, or an encoding the x87 does not support, is unordered with
// everything; the two zeros are equal.
inline bool operator<(soft_extended a, soft_extended b) {
    using namespace soft_extended_fast;
    if (!both_normal(a.exponent, b.exponent)) return soft_extended_general::compare(a, b) < 0;
    return order_key(a) < order_key(b);
}
inline bool operator>(soft_extended a, soft_extended b) { return b < a; }
inline bool operator<=(soft_extended a, soft_extended b) {
    using namespace soft_extended_fast;
    if (!both_normal(a.exponent, b.exponent)) return soft_extended_general::compare(a, b) <= 0;
    return !(order_key(b) < order_key(a));
}
inline bool operator>=(soft_extended a, soft_extended b) { return b <= a; }
inline bool operator==(soft_extended a, soft_extended b) {
    using namespace soft_extended_fast;
    if (!both_normal(a.exponent, b.exponent)) return soft_extended_general::compare(a, b) == 0;
    return a.significand == b.significand && a.exponent == b.exponent && a.sign == b.sign;
}
