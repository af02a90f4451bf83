// The x87 80-bit extended format in software, for processors without an x87: a 64-bit
// significand with an explicit integer bit, a 15-bit exponent, round to nearest with ties
// to even, and the x87's own answers for special values (its default NaN, the NaN it passes
// on, its integer indefinite, denormals). Integer arithmetic only: the host's floating point
// plays no part. Normal operands with normal results take the inline paths here; the rest
// is in soft_extended.cpp. Values, any thread.
#pragma once

#include "runtime/base/wide_integer.h"

#include <compare>
#include <cstdint>
#include <cstring>

struct soft_extended {
    uint64_t significand = 0;   // bit 63 is the explicit integer bit
    uint16_t sign_exponent = 0; // sign in bit 15, the biased exponent below it

    soft_extended() = default;
    soft_extended(float v);
    soft_extended(double v);
    soft_extended(int32_t v) : soft_extended(int64_t{v}) {}
    soft_extended(int64_t v);
    explicit operator float() const;
    explicit operator double() const;

    static soft_extended from_encoding(uint16_t sign_exponent, uint64_t significand) {
        soft_extended v;
        v.sign_exponent = sign_exponent;
        v.significand = significand;
        return v;
    }
};

// The general paths (soft_extended.cpp): every operand, every result.
// Each depends on its arguments alone, so that a compiler may reuse a result.
namespace soft_extended_general {
[[gnu::const]] soft_extended from_float_bits(uint32_t bits);
[[gnu::const]] soft_extended from_double_bits(uint64_t bits);
[[gnu::const]] uint32_t to_float_bits(soft_extended v);
[[gnu::const]] uint64_t to_double_bits(soft_extended v);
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

constexpr uint32_t bias = 16383;
constexpr uint64_t integer_bit = uint64_t{1} << 63;
constexpr uint64_t half = uint64_t{1} << 63; // of the bits below a rounded significand

// Both normal, in one test: exponents inside the range (not 0, not the all-ones of
// infinities and NaNs) and both integer bits set.
inline bool normal_pair(uint32_t a_exponent, uint32_t b_exponent, uint64_t a_significand,
                        uint64_t b_significand) {
    return static_cast<bool>(
        static_cast<int>(a_exponent - 1u < 0x7FFEu) & static_cast<int>(b_exponent - 1u < 0x7FFEu) &
        static_cast<int>(static_cast<int64_t>(a_significand & b_significand) < 0));
}

inline bool both_normal(soft_extended a, soft_extended b) {
    return normal_pair(a.sign_exponent & 0x7FFFu, b.sign_exponent & 0x7FFFu, a.significand,
                       b.significand);
}

// What rounding to nearest, ties to even, adds to the kept bits (0 or 1): `below` holds the
// bits under them, `halfway` the value of half a unit there. No branch.
inline uint64_t round_up(uint64_t kept, uint64_t below, uint64_t halfway) {
    return static_cast<uint64_t>(below > halfway) |
           (static_cast<uint64_t>(below == halfway) & kept & 1);
}

// Rounds the upper 64 bits of s (bit 127 set) to nearest, ties to even, and packs them;
// false when the result leaves the normal range. Most results here are exact.
inline bool round_and_pack(uint32_t sign, int32_t exponent, wide_word s, soft_extended* out) {
    uint64_t kept = high_half(s);
    const uint64_t below = low_half(s);
    if (below != 0) [[unlikely]] {
        kept += round_up(kept, below, half);
        if (kept == 0) {
            kept = integer_bit;
            ++exponent;
        }
    }
    if (static_cast<uint32_t>(exponent) - 1u >= 0x7FFEu) [[unlikely]]
        return false;
    out->significand = kept;
    out->sign_exponent = static_cast<uint16_t>(sign | static_cast<uint32_t>(exponent));
    return true;
}

// A choice without a branch, where which one is as good as random: the mask is all ones to
// take a, zero to take b.
inline uint64_t pick(uint64_t mask, uint64_t a, uint64_t b) { return b ^ ((a ^ b) & mask); }

inline soft_extended add(soft_extended a, soft_extended b, bool negate_b) {
    const uint32_t a_se = a.sign_exponent;
    const uint32_t b_se = b.sign_exponent ^ (negate_b ? 0x8000u : 0u);
    const uint32_t a_exponent = a_se & 0x7FFFu, b_exponent = b_se & 0x7FFFu;
    if (!normal_pair(a_exponent, b_exponent, a.significand, b.significand)) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    // The larger magnitude first.
    const uint64_t swap = 0 - static_cast<uint64_t>(make_wide(a_exponent, a.significand) <
                                                    make_wide(b_exponent, b.significand));
    const uint64_t larger = pick(swap, b.significand, a.significand);
    const uint64_t smaller = a.significand ^ b.significand ^ larger;
    const auto larger_se = static_cast<uint32_t>(pick(swap, b_se, a_se));
    const uint32_t distance = (larger_se & 0x7FFFu) - ((a_se ^ b_se ^ larger_se) & 0x7FFFu);
    if (distance > 63) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    // The larger at bits 63 to 126: nothing of the smaller is lost below it, and a sum has
    // room for its carry. A difference adds the complement.
    const uint64_t opposite = ((a_se ^ b_se) >> 15) & 1;
    const uint64_t flip = 0 - opposite;
    wide_word s =
        (static_cast<wide_word>(larger) << 63) +
        make_wide(((smaller >> 1) >> distance) ^ flip, (smaller << (63 - distance)) ^ flip) +
        opposite;
    // A cancellation of more than 64 bits (or to zero) takes the general path.
    if (high_half(s) == 0) [[unlikely]]
        return soft_extended_general::add(a, b, negate_b);
    const int shift = __builtin_clzll(high_half(s));
    s = s << shift;
    soft_extended result;
    if (round_and_pack(larger_se & 0x8000u, static_cast<int32_t>(larger_se & 0x7FFFu) + 1 - shift,
                       s, &result))
        return result;
    return soft_extended_general::add(a, b, negate_b);
}

inline soft_extended multiply(soft_extended a, soft_extended b) {
    const uint32_t a_exponent = a.sign_exponent & 0x7FFFu, b_exponent = b.sign_exponent & 0x7FFFu;
    if (!normal_pair(a_exponent, b_exponent, a.significand, b.significand)) [[unlikely]]
        return soft_extended_general::multiply(a, b);
    const uint32_t sign = (a.sign_exponent ^ b.sign_exponent) & 0x8000u;
    const int32_t exponent = static_cast<int32_t>(a_exponent + b_exponent - bias);
    soft_extended result;
    if (((a.significand | b.significand) << 32) == 0) {
        // At most 32 significant bits each (as in values from floats): the product is exact
        // in 64 bits, its top bit at 62 or 63.
        const uint64_t p = (a.significand >> 32) * (b.significand >> 32);
        const uint64_t top = p >> 63;
        if (round_and_pack(sign, exponent + static_cast<int32_t>(top), make_wide(p << (1 - top), 0),
                           &result))
            return result;
        return soft_extended_general::multiply(a, b);
    }
    // The product of two significands of [2^63, 2^64) has its top bit at 126 or 127.
    const wide_word p = multiply_wide(a.significand, b.significand);
    const uint64_t top = high_half(p) >> 63;
    const uint64_t hi = (high_half(p) << (1 - top)) | ((low_half(p) >> 63) & (1 - top));
    if (round_and_pack(sign, exponent + static_cast<int32_t>(top),
                       make_wide(hi, low_half(p) << (1 - top)), &result))
        return result;
    return soft_extended_general::multiply(a, b);
}

// The order of normal values as unsigned 128-bit keys: exponent and significand, negated
// for negative values, offset so that negative keys come first.
inline wide_word order_key(soft_extended v) {
    const wide_word negative = 0 - static_cast<wide_word>((v.sign_exponent >> 15) & 1);
    const wide_word key =
        (make_wide(v.sign_exponent & 0x7FFFu, v.significand) ^ negative) - negative;
    return key ^ make_wide(integer_bit, 0);
}

} // namespace soft_extended_fast

inline soft_extended::soft_extended(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    if (exponent - 1u >= 254u) {
        *this = soft_extended_general::from_float_bits(bits);
        return;
    }
    significand = soft_extended_fast::integer_bit | static_cast<uint64_t>(bits & 0x7FFFFFu) << 40;
    sign_exponent = static_cast<uint16_t>(((bits >> 16) & 0x8000u) | (exponent + 16383 - 127));
}

inline soft_extended::soft_extended(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const auto exponent = static_cast<uint32_t>((bits >> 52) & 0x7FFu);
    if (exponent - 1u >= 2046u) {
        *this = soft_extended_general::from_double_bits(bits);
        return;
    }
    significand = soft_extended_fast::integer_bit | (bits & 0xFFFFFFFFFFFFFull) << 11;
    sign_exponent = static_cast<uint16_t>(((bits >> 48) & 0x8000u) | (exponent + 16383 - 1023));
}

inline soft_extended::soft_extended(int64_t v) {
    if (v == 0) return;
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const int shift = leading_zeros(magnitude);
    significand = magnitude << shift;
    sign_exponent = static_cast<uint16_t>((v < 0 ? 0x8000u : 0u) |
                                          (16383u + 63u - static_cast<uint32_t>(shift)));
}

// A normal value that stays normal in the narrower format: the significand's upper bits,
// ties to even; a carry out of them steps the exponent, up to infinity if need be.
inline soft_extended::operator float() const {
    const int32_t exponent = static_cast<int32_t>(sign_exponent & 0x7FFFu) - 16383 + 127;
    if (static_cast<uint32_t>(exponent - 1) >= 254u || (significand >> 63) == 0) {
        const uint32_t bits = soft_extended_general::to_float_bits(*this);
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    const uint64_t below = significand & ((uint64_t{1} << 40) - 1);
    uint64_t kept = significand >> 40;
    constexpr uint64_t halfway = uint64_t{1} << 39;
    kept += soft_extended_fast::round_up(kept, below, halfway);
    const auto bits = static_cast<uint32_t>((static_cast<uint64_t>(sign_exponent & 0x8000u) << 16) +
                                            (static_cast<uint64_t>(exponent - 1) << 23) + kept);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline soft_extended::operator double() const {
    const int32_t exponent = static_cast<int32_t>(sign_exponent & 0x7FFFu) - 16383 + 1023;
    uint64_t bits = 0;
    if (static_cast<uint32_t>(exponent - 1) >= 2046u || (significand >> 63) == 0) {
        bits = soft_extended_general::to_double_bits(*this);
    } else {
        const uint64_t below = significand & 0x7FFu;
        uint64_t kept = significand >> 11;
        kept += soft_extended_fast::round_up(kept, below, 0x400u);
        bits = (static_cast<uint64_t>(sign_exponent & 0x8000u) << 48) +
               (static_cast<uint64_t>(exponent - 1) << 52) + kept;
    }
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline soft_extended operator-(soft_extended v) {
    v.sign_exponent ^= 0x8000u;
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
    if (!both_normal(a, b)) return soft_extended_general::compare(a, b) < 0;
    return order_key(a) < order_key(b);
}
inline bool operator>(soft_extended a, soft_extended b) { return b < a; }
inline bool operator<=(soft_extended a, soft_extended b) {
    using namespace soft_extended_fast;
    if (!both_normal(a, b)) return soft_extended_general::compare(a, b) <= 0;
    return !(order_key(b) < order_key(a));
}
inline bool operator>=(soft_extended a, soft_extended b) { return b <= a; }
inline bool operator==(soft_extended a, soft_extended b) {
    using namespace soft_extended_fast;
    if (!both_normal(a, b)) return soft_extended_general::compare(a, b) == 0;
    return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}
