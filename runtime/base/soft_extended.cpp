// The general paths of the software extended format: special operands, denormals, results
// that overflow or underflow, division, conversions and comparisons of every kind.
//
// The x87's rules for values that are not numbers, as the processor shows them:
// - encodings it does not support (an exponent with the integer bit clear: unnormals,
//   pseudo-infinities and pseudo-NaNs) make an operation invalid, whatever the other operand;
// - an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives the default NaN,
//   negative and quiet with the significand 0xC000000000000000;
// - of two NaNs the quiet one wins, then the one with the larger significand, then the
//   positive one; a signalling NaN passed on is made quiet.
#include "runtime/base/soft_extended.h"

#include <utility>

namespace {

using soft_extended_fast::bias;
using soft_extended_fast::half;
using soft_extended_fast::integer_bit;

constexpr uint64_t quiet_bit = uint64_t{1} << 62;
constexpr int64_t integer_indefinite = INT64_MIN;

enum class kind : uint8_t { zero, finite, infinity, nan, unsupported };

// A value taken apart; a finite one is significand * 2^(exponent - 63) with the integer bit
// set, denormals included.
struct unpacked {
    kind what;
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

unpacked unpack(soft_extended v) {
    const bool negative = (v.sign_exponent & 0x8000u) != 0;
    const auto field = static_cast<int32_t>(v.sign_exponent & 0x7FFFu);
    const uint64_t s = v.significand;
    if (field == 0x7FFF) {
        if ((s & integer_bit) == 0) return {kind::unsupported, negative, 0, s};
        return {(s << 1) == 0 ? kind::infinity : kind::nan, negative, 0, s};
    }
    if (field == 0) {
        if (s == 0) return {kind::zero, negative, 0, 0};
        const int shift = leading_zeros(s);
        return {kind::finite, negative, 1 - static_cast<int32_t>(bias) - shift, s << shift};
    }
    if ((s & integer_bit) == 0) return {kind::unsupported, negative, 0, s};
    return {kind::finite, negative, field - static_cast<int32_t>(bias), s};
}

bool is_nan(soft_extended v) {
    return (v.sign_exponent & 0x7FFFu) == 0x7FFF && (v.significand & integer_bit) != 0 &&
           (v.significand << 1) != 0;
}

uint16_t sign_of(bool negative) { return negative ? 0x8000u : 0u; }

soft_extended zero(bool negative) { return soft_extended::from_encoding(sign_of(negative), 0); }

soft_extended infinity(bool negative) {
    return soft_extended::from_encoding(static_cast<uint16_t>(sign_of(negative) | 0x7FFFu),
                                        integer_bit);
}

soft_extended default_nan() {
    return soft_extended::from_encoding(0xFFFF, integer_bit | quiet_bit);
}

soft_extended quieted(soft_extended v) {
    v.significand |= quiet_bit;
    return v;
}

// At least one operand is a NaN and neither is unsupported.
soft_extended propagate_nan(soft_extended a, soft_extended b) {
    if (!is_nan(b)) return quieted(a);
    if (!is_nan(a)) return quieted(b);
    const bool a_quiet = (a.significand & quiet_bit) != 0;
    if (a_quiet != ((b.significand & quiet_bit) != 0)) return a_quiet ? a : b;
    if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
    return quieted(a.sign_exponent < b.sign_exponent ? a : b);
}

// Rounds s * 2^(exponent - 127), s with bit 127 set, to the format once: ties to even, on
// the denormal grid below the normal range, to infinity above it.
soft_extended round_to_format(bool negative, int32_t exponent, wide_word s) {
    int32_t field = exponent + static_cast<int32_t>(bias);
    if (field <= 0) {
        s = shift_right_sticky(s, 1 - field);
        field = 0;
    }
    uint64_t kept = high_half(s);
    const uint64_t below = low_half(s);
    kept += soft_extended_fast::round_up(kept, below, half);
    if (kept == 0 && field > 0) {
        kept = integer_bit;
        ++field;
    }
    if (field == 0 && (kept & integer_bit) != 0) field = 1; // rounded up to the smallest normal
    if (field >= 0x7FFF) return infinity(negative);
    return soft_extended::from_encoding(static_cast<uint16_t>(sign_of(negative) | field), kept);
}

soft_extended pack_exact(const unpacked& u) {
    return round_to_format(u.negative, u.exponent, make_wide(u.significand, 0));
}

bool is_special(const unpacked& u) { return u.what == kind::nan || u.what == kind::unsupported; }

// The narrower formats' bits, without the sign, of a finite value: the significand rounded
// to `digits` bits once, denormal below the normal range, infinity above it.
uint64_t narrow(const unpacked& u, int digits, int32_t format_bias, int32_t max_field) {
    int32_t field = u.exponent + format_bias;
    int shift = 64 - digits;
    if (field >= max_field) return static_cast<uint64_t>(max_field) << (digits - 1);
    if (field <= 0) {
        shift += 1 - field;
        field = 0;
    }
    if (shift > 64) return 0; // below half the smallest denormal
    const uint64_t kept = shift == 64 ? 0 : u.significand >> shift;
    const uint64_t below = shift == 64 ? u.significand : u.significand << (64 - shift);
    const uint64_t rounded = kept + soft_extended_fast::round_up(kept, below, half);
    // The integer bit lands on the exponent's lowest bit: a carry steps the exponent, and a
    // denormal that rounds up becomes the smallest normal.
    const uint64_t exponent_part =
        field == 0 ? 0 : static_cast<uint64_t>(field - 1) << (digits - 1);
    return exponent_part + rounded;
}

std::partial_ordering compare_magnitudes(const unpacked& a, const unpacked& b) {
    if (a.what != b.what)
        return a.what == kind::infinity ? std::partial_ordering::greater
                                        : std::partial_ordering::less;
    if (a.what == kind::infinity) return std::partial_ordering::equivalent;
    if (a.exponent != b.exponent) return a.exponent <=> b.exponent;
    return a.significand <=> b.significand;
}

} // namespace

namespace soft_extended_general {

soft_extended from_float_bits(uint32_t bits) {
    const bool negative = (bits >> 31) != 0;
    const uint32_t field = (bits >> 23) & 0xFFu;
    const uint64_t fraction = bits & 0x7FFFFFu;
    if (field == 0xFF) {
        if (fraction == 0) return infinity(negative);
        return soft_extended::from_encoding(static_cast<uint16_t>(sign_of(negative) | 0x7FFFu),
                                            integer_bit | quiet_bit | fraction << 40);
    }
    if (field == 0) {
        if (fraction == 0) return zero(negative);
        const int shift = leading_zeros(fraction);
        return pack_exact({kind::finite, negative, 63 - 149 - shift, fraction << shift});
    }
    return pack_exact(
        {kind::finite, negative, static_cast<int32_t>(field) - 127, integer_bit | fraction << 40});
}

soft_extended from_double_bits(uint64_t bits) {
    const bool negative = (bits >> 63) != 0;
    const auto field = static_cast<uint32_t>((bits >> 52) & 0x7FFu);
    const uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
    if (field == 0x7FF) {
        if (fraction == 0) return infinity(negative);
        return soft_extended::from_encoding(static_cast<uint16_t>(sign_of(negative) | 0x7FFFu),
                                            integer_bit | quiet_bit | fraction << 11);
    }
    if (field == 0) {
        if (fraction == 0) return zero(negative);
        const int shift = leading_zeros(fraction);
        return pack_exact({kind::finite, negative, 63 - 1074 - shift, fraction << shift});
    }
    return pack_exact(
        {kind::finite, negative, static_cast<int32_t>(field) - 1023, integer_bit | fraction << 11});
}

uint32_t to_float_bits(soft_extended v) {
    const unpacked u = unpack(v);
    const uint32_t sign = u.negative ? 0x80000000u : 0u;
    switch (u.what) {
    case kind::unsupported:
        return 0xFFC00000u; // the default NaN
    case kind::nan:
        return sign | 0x7FC00000u | static_cast<uint32_t>((u.significand >> 40) & 0x3FFFFFu);
    case kind::infinity:
        return sign | 0x7F800000u;
    case kind::zero:
        return sign;
    case kind::finite:
        break;
    }
    return sign | static_cast<uint32_t>(narrow(u, 24, 127, 255));
}

uint64_t to_double_bits(soft_extended v) {
    const unpacked u = unpack(v);
    const uint64_t sign = u.negative ? uint64_t{1} << 63 : 0;
    switch (u.what) {
    case kind::unsupported:
        return 0xFFF8000000000000u;
    case kind::nan:
        return sign | 0x7FF8000000000000u | ((u.significand >> 11) & 0x7FFFFFFFFFFFFu);
    case kind::infinity:
        return sign | 0x7FF0000000000000u;
    case kind::zero:
        return sign;
    case kind::finite:
        break;
    }
    return sign | narrow(u, 53, 1023, 2047);
}

soft_extended add(soft_extended a, soft_extended b, bool negate_b) {
    unpacked x = unpack(a), y = unpack(b);
    if (x.what == kind::unsupported || y.what == kind::unsupported) return default_nan();
    if (x.what == kind::nan || y.what == kind::nan) return propagate_nan(a, b);
    if (negate_b) y.negative = !y.negative;
    if (x.what == kind::infinity || y.what == kind::infinity) {
        if (x.what == y.what && x.negative != y.negative) return default_nan();
        return infinity(x.what == kind::infinity ? x.negative : y.negative);
    }
    if (y.what == kind::zero)
        return x.what == kind::zero ? zero(x.negative && y.negative) : pack_exact(x);
    if (x.what == kind::zero) return pack_exact(y);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // The larger at bits 63 to 126; the smaller shifted under it keeps a sticky bit, far
    // below where the sum is rounded.
    const int64_t distance = static_cast<int64_t>(x.exponent) - y.exponent;
    const wide_word wx = static_cast<wide_word>(x.significand) << 63;
    const wide_word wy = shift_right_sticky(static_cast<wide_word>(y.significand) << 63,
                                            static_cast<int>(distance > 128 ? 128 : distance));
    const wide_word s = x.negative == y.negative ? wx + wy : wx - wy;
    if (s == wide_word{0}) return zero(false);
    const int shift = leading_zeros(s);
    return round_to_format(x.negative, x.exponent + 1 - shift, s << shift);
}

soft_extended multiply(soft_extended a, soft_extended b) {
    const unpacked x = unpack(a), y = unpack(b);
    if (x.what == kind::unsupported || y.what == kind::unsupported) return default_nan();
    if (x.what == kind::nan || y.what == kind::nan) return propagate_nan(a, b);
    const bool negative = x.negative != y.negative;
    if (x.what == kind::infinity || y.what == kind::infinity) {
        if (x.what == kind::zero || y.what == kind::zero) return default_nan();
        return infinity(negative);
    }
    if (x.what == kind::zero || y.what == kind::zero) return zero(negative);
    const wide_word p = multiply_wide(x.significand, y.significand);
    const int shift = leading_zeros(p);
    return round_to_format(negative, x.exponent + y.exponent + 1 - shift, p << shift);
}

soft_extended divide(soft_extended a, soft_extended b) {
    const unpacked x = unpack(a), y = unpack(b);
    if (x.what == kind::unsupported || y.what == kind::unsupported) return default_nan();
    if (x.what == kind::nan || y.what == kind::nan) return propagate_nan(a, b);
    const bool negative = x.negative != y.negative;
    if (x.what == kind::infinity)
        return y.what == kind::infinity ? default_nan() : infinity(negative);
    if (y.what == kind::infinity) return zero(negative);
    if (y.what == kind::zero) return x.what == kind::zero ? default_nan() : infinity(negative);
    if (x.what == kind::zero) return zero(negative);
    // Two 64-bit digits of the quotient of the significands, then the remainder as a
    // sticky bit: 127 or 128 bits of it, more than the rounding needs.
    uint64_t remainder = 0;
    const uint64_t q1 =
        divide_wide(static_cast<wide_word>(x.significand) << 63, y.significand, &remainder);
    const uint64_t q0 = divide_wide(make_wide(remainder, 0), y.significand, &remainder);
    const wide_word q = make_wide(q1, q0 | (remainder != 0 ? 1u : 0u));
    const int shift = leading_zeros(q);
    return round_to_format(negative, x.exponent - y.exponent - shift, q << shift);
}

std::partial_ordering compare(soft_extended a, soft_extended b) {
    const unpacked x = unpack(a), y = unpack(b);
    if (is_special(x) || is_special(y)) return std::partial_ordering::unordered;
    const int x_sign = x.what == kind::zero ? 0 : x.negative ? -1 : 1;
    const int y_sign = y.what == kind::zero ? 0 : y.negative ? -1 : 1;
    if (x_sign != y_sign) return x_sign <=> y_sign;
    if (x_sign == 0) return std::partial_ordering::equivalent;
    const std::partial_ordering magnitude = compare_magnitudes(x, y);
    return x_sign < 0 ? 0 <=> magnitude : magnitude;
}

} // namespace soft_extended_general

namespace {

// The integer part of a finite value and the bits below it; nothing when the value is too
// large for a signed 64-bit integer.
bool split_integer(const unpacked& u, uint64_t* integer, uint64_t* fraction) {
    if (u.exponent >= 63) return false;
    if (u.exponent < 0) {
        // Below one: only how the value stands against a half matters.
        *integer = 0;
        *fraction = u.exponent == -1 ? u.significand : 1;
        return true;
    }
    const int shift = 63 - u.exponent;
    *integer = u.significand >> shift;
    *fraction = u.significand << (64 - shift);
    return true;
}

int64_t signed_result(const unpacked& u, uint64_t magnitude) {
    if ((magnitude & integer_bit) != 0) return integer_indefinite;
    const auto value = static_cast<int64_t>(magnitude);
    return u.negative ? -value : value;
}

} // namespace

int64_t round_to_integer(soft_extended v) {
    const unpacked u = unpack(v);
    if (u.what == kind::zero) return 0;
    uint64_t integer = 0, fraction = 0;
    if (u.what != kind::finite || !split_integer(u, &integer, &fraction)) return integer_indefinite;
    integer += soft_extended_fast::round_up(integer, fraction, half);
    return signed_result(u, integer);
}

int64_t truncate_to_integer(soft_extended v) {
    const unpacked u = unpack(v);
    if (u.what == kind::zero) return 0;
    uint64_t integer = 0, fraction = 0;
    if (u.what != kind::finite || !split_integer(u, &integer, &fraction)) return integer_indefinite;
    return signed_result(u, integer);
}
