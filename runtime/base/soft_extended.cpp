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

using soft_extended_fast::half;
using soft_extended_fast::integer_bit;
using soft_extended_fast::round_up;

constexpr uint64_t quiet_bit = uint64_t{1} << 62;
constexpr int64_t integer_indefinite = INT64_MIN;
constexpr int32_t bias = 16383;

enum class kind : uint8_t { zero, finite, infinity, nan, unsupported };

kind kind_of(const soft_extended& v) {
    if (v.exponent == soft_extended::zero_exponent) return kind::zero;
    if (v.exponent >= soft_extended::unsupported_exponent) return kind::unsupported;
    if (v.exponent == soft_extended::special_exponent)
        return (v.significand << 1) == 0 ? kind::infinity : kind::nan;
    return kind::finite;
}

bool negative(const soft_extended& v) { return v.sign != 0; }

soft_extended make(bool negative, int32_t exponent, uint64_t significand) {
    soft_extended v;
    v.significand = significand;
    v.exponent = exponent;
    v.sign = negative ? 0x8000u : 0u;
    return v;
}

soft_extended zero(bool negative) { return make(negative, soft_extended::zero_exponent, 0); }

soft_extended infinity(bool negative) {
    return make(negative, soft_extended::special_exponent, integer_bit);
}

soft_extended default_nan() {
    return make(true, soft_extended::special_exponent, integer_bit | quiet_bit);
}

soft_extended quieted(soft_extended v) {
    v.significand |= quiet_bit;
    return v;
}

// At least one operand is a NaN and neither is unsupported.
soft_extended propagate_nan(const soft_extended& a, const soft_extended& b) {
    if (kind_of(b) != kind::nan) return quieted(a);
    if (kind_of(a) != kind::nan) return quieted(b);
    const bool a_quiet = (a.significand & quiet_bit) != 0;
    if (a_quiet != ((b.significand & quiet_bit) != 0)) return a_quiet ? a : b;
    if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
    return quieted(negative(a) ? b : a);
}

// Rounds s * 2^(exponent - 127), s with bit 127 set, to the format once: ties to even, on
// the denormal grid below the normal range, to infinity above it.
soft_extended round_to_format(bool negative, int32_t exponent, wide_word s) {
    const int32_t below_normal = soft_extended::min_normal - exponent;
    if (below_normal > 0) {
        // Denormal: fewer significant bits, then normalised again for keeping.
        s = shift_right_sticky(s, below_normal > 128 ? 128 : below_normal);
        uint64_t kept = high_half(s);
        kept += round_up(kept, low_half(s), half);
        if (kept == 0) return zero(negative);
        const int shift = __builtin_clzll(kept);
        return make(negative, soft_extended::min_normal - shift, kept << shift);
    }
    uint64_t kept = high_half(s);
    kept += round_up(kept, low_half(s), half);
    if (kept == 0) {
        kept = integer_bit;
        ++exponent;
    }
    if (exponent > soft_extended::max_normal) return infinity(negative);
    return make(negative, exponent, kept);
}

// A binary format's bits, without the sign, of a finite value: the significand rounded
// once, denormal below the format's normal range, infinity above it.
uint64_t round_to_binary(const soft_extended& v, binary_format format) {
    int32_t field = v.exponent + format.bias();
    int shift = 64 - format.digits;
    if (field >= static_cast<int32_t>(format.max_field()))
        return static_cast<uint64_t>(format.max_field()) << format.fraction_bits();
    if (field <= 0) {
        shift += 1 - field;
        field = 0;
    }
    if (shift > 64) return 0; // below half the smallest denormal
    const uint64_t kept = shift == 64 ? 0 : v.significand >> shift;
    const uint64_t below = shift == 64 ? v.significand : v.significand << (64 - shift);
    const uint64_t rounded = kept + round_up(kept, below, half);
    // The integer bit lands on the exponent's lowest bit: a carry steps the exponent, and a
    // denormal that rounds up becomes the smallest normal.
    const uint64_t exponent_part =
        field == 0 ? 0 : static_cast<uint64_t>(field - 1) << format.fraction_bits();
    return exponent_part + rounded;
}

// A finite value from a nonzero significand and the exponent of its lowest bit.
soft_extended from_integer_significand(bool negative, uint64_t significand, int32_t lowest) {
    const int shift = __builtin_clzll(significand);
    return make(negative, lowest + 63 - shift, significand << shift);
}

int sign_of_order(const soft_extended& v) {
    if (kind_of(v) == kind::zero) return 0;
    return negative(v) ? -1 : 1;
}

} // namespace

soft_extended soft_extended::from_encoding(uint16_t sign_exponent, uint64_t significand) {
    const bool is_negative = (sign_exponent & 0x8000u) != 0;
    const int32_t field = sign_exponent & 0x7FFF;
    if (field == 0x7FFF || (field != 0 && (significand & integer_bit) == 0)) {
        if ((significand & integer_bit) == 0)
            return make(is_negative, unsupported_exponent + field, significand);
        return make(is_negative, special_exponent, significand);
    }
    if (field == 0) {
        if (significand == 0) return zero(is_negative);
        // Denormal (or a pseudo-denormal, taken as the exponent 1 as the x87 does in sums).
        return from_integer_significand(is_negative, significand, min_normal - 63);
    }
    return make(is_negative, field - bias, significand);
}

extended_encoding soft_extended::encoding() const {
    uint32_t field = 0;
    uint64_t bits = significand;
    switch (kind_of(*this)) {
    case kind::zero:
        break;
    case kind::unsupported:
        field = static_cast<uint32_t>(exponent - unsupported_exponent);
        break;
    case kind::infinity:
    case kind::nan:
        field = 0x7FFF;
        break;
    case kind::finite:
        if (exponent >= min_normal)
            field = static_cast<uint32_t>(exponent + bias);
        else
            bits >>= min_normal - exponent;
        break;
    }
    return {static_cast<uint16_t>(sign | field), bits};
}

namespace soft_extended_general {

soft_extended from_binary_bits(uint64_t bits, binary_format format) {
    const bool is_negative = ((bits >> format.sign_bit()) & 1) != 0;
    const auto field = static_cast<uint32_t>(bits >> format.fraction_bits()) & format.max_field();
    const uint64_t fraction = bits & ((uint64_t{1} << format.fraction_bits()) - 1);
    const int to_top = 64 - format.digits;
    if (field == format.max_field()) {
        if (fraction == 0) return infinity(is_negative);
        return make(is_negative, soft_extended::special_exponent,
                    integer_bit | quiet_bit | fraction << to_top);
    }
    if (field == 0) {
        if (fraction == 0) return zero(is_negative);
        return from_integer_significand(is_negative, fraction,
                                        1 - format.bias() - format.fraction_bits());
    }
    return make(is_negative, static_cast<int32_t>(field) - format.bias(),
                integer_bit | fraction << to_top);
}

uint64_t to_binary_bits(soft_extended v, binary_format format) {
    const uint64_t sign = negative(v) ? uint64_t{1} << format.sign_bit() : 0;
    const uint64_t all_ones = static_cast<uint64_t>(format.max_field()) << format.fraction_bits();
    const uint64_t quiet = uint64_t{1} << (format.fraction_bits() - 1);
    switch (kind_of(v)) {
    case kind::unsupported: // the default NaN
        return uint64_t{1} << format.sign_bit() | all_ones | quiet;
    case kind::nan:
        return sign | all_ones | quiet | ((v.significand >> (64 - format.digits)) & (quiet - 1));
    case kind::infinity:
        return sign | all_ones;
    case kind::zero:
        return sign;
    case kind::finite:
        break;
    }
    return sign | round_to_binary(v, format);
}

soft_extended add(soft_extended a, soft_extended b, bool negate_b) {
    const kind x_kind = kind_of(a), y_kind = kind_of(b);
    if (x_kind == kind::unsupported || y_kind == kind::unsupported) return default_nan();
    if (x_kind == kind::nan || y_kind == kind::nan) return propagate_nan(a, b);
    soft_extended x = a, y = b;
    if (negate_b) y.sign ^= 0x8000u;
    if (x_kind == kind::infinity || y_kind == kind::infinity) {
        if (x_kind == y_kind && x.sign != y.sign) return default_nan();
        return infinity(negative(x_kind == kind::infinity ? x : y));
    }
    if (y_kind == kind::zero) return x_kind == kind::zero ? zero(negative(x) && negative(y)) : x;
    if (x_kind == kind::zero) return y;
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // The larger at bits 63 to 126; the smaller shifted under it keeps a sticky bit, far
    // below where the sum is rounded.
    const int64_t distance = static_cast<int64_t>(x.exponent) - y.exponent;
    const wide_word wx = static_cast<wide_word>(x.significand) << 63;
    const wide_word wy = shift_right_sticky(static_cast<wide_word>(y.significand) << 63,
                                            static_cast<int>(distance > 128 ? 128 : distance));
    const wide_word s = x.sign == y.sign ? wx + wy : wx - wy;
    if (s == wide_word{0}) return zero(false);
    const int shift = leading_zeros(s);
    return round_to_format(negative(x), x.exponent + 1 - shift, s << shift);
}

soft_extended multiply(soft_extended a, soft_extended b) {
    const kind x_kind = kind_of(a), y_kind = kind_of(b);
    if (x_kind == kind::unsupported || y_kind == kind::unsupported) return default_nan();
    if (x_kind == kind::nan || y_kind == kind::nan) return propagate_nan(a, b);
    const bool is_negative = a.sign != b.sign;
    if (x_kind == kind::infinity || y_kind == kind::infinity) {
        if (x_kind == kind::zero || y_kind == kind::zero) return default_nan();
        return infinity(is_negative);
    }
    if (x_kind == kind::zero || y_kind == kind::zero) return zero(is_negative);
    const wide_word p = multiply_wide(a.significand, b.significand);
    const int shift = leading_zeros(p);
    return round_to_format(is_negative, a.exponent + b.exponent + 1 - shift, p << shift);
}

soft_extended divide(soft_extended a, soft_extended b) {
    const kind x_kind = kind_of(a), y_kind = kind_of(b);
    if (x_kind == kind::unsupported || y_kind == kind::unsupported) return default_nan();
    if (x_kind == kind::nan || y_kind == kind::nan) return propagate_nan(a, b);
    const bool is_negative = a.sign != b.sign;
    if (x_kind == kind::infinity)
        return y_kind == kind::infinity ? default_nan() : infinity(is_negative);
    if (y_kind == kind::infinity) return zero(is_negative);
    if (y_kind == kind::zero) return x_kind == kind::zero ? default_nan() : infinity(is_negative);
    if (x_kind == kind::zero) return zero(is_negative);
    // Two 64-bit digits of the quotient of the significands, then the remainder as a
    // sticky bit: 127 or 128 bits of it, more than the rounding needs.
    uint64_t remainder = 0;
    const uint64_t q1 =
        divide_wide(static_cast<wide_word>(a.significand) << 63, b.significand, &remainder);
    const uint64_t q0 = divide_wide(make_wide(remainder, 0), b.significand, &remainder);
    const wide_word q = make_wide(q1, q0 | (remainder != 0 ? 1u : 0u));
    const int shift = leading_zeros(q);
    return round_to_format(is_negative, a.exponent - b.exponent - shift, q << shift);
}

std::partial_ordering compare(soft_extended a, soft_extended b) {
    const kind x_kind = kind_of(a), y_kind = kind_of(b);
    if (x_kind == kind::nan || x_kind == kind::unsupported || y_kind == kind::nan ||
        y_kind == kind::unsupported)
        return std::partial_ordering::unordered;
    const int x_sign = sign_of_order(a), y_sign = sign_of_order(b);
    if (x_sign != y_sign) return x_sign <=> y_sign;
    if (x_sign == 0) return std::partial_ordering::equivalent;
    // Infinities have the largest exponent of all.
    std::partial_ordering magnitude =
        a.exponent != b.exponent ? a.exponent <=> b.exponent : a.significand <=> b.significand;
    return x_sign < 0 ? 0 <=> magnitude : magnitude;
}

} // namespace soft_extended_general

namespace {

// The integer part of a finite value and the bits below it; false when the value is too
// large for a signed 64-bit integer.
bool split_integer(const soft_extended& v, uint64_t* integer, uint64_t* fraction) {
    if (v.exponent >= 63) return false;
    if (v.exponent < 0) {
        // Below one: only how the value stands against a half matters.
        *integer = 0;
        *fraction = v.exponent == -1 ? v.significand : 1;
        return true;
    }
    const int shift = 63 - v.exponent;
    *integer = v.significand >> shift;
    *fraction = v.significand << (64 - shift);
    return true;
}

int64_t signed_result(const soft_extended& v, uint64_t magnitude) {
    if ((magnitude & integer_bit) != 0) return integer_indefinite;
    const auto value = static_cast<int64_t>(magnitude);
    return negative(v) ? -value : value;
}

} // namespace

int64_t round_to_integer(soft_extended v) {
    const kind what = kind_of(v);
    if (what == kind::zero) return 0;
    uint64_t integer = 0, fraction = 0;
    if (what != kind::finite || !split_integer(v, &integer, &fraction)) return integer_indefinite;
    integer += round_up(integer, fraction, half);
    return signed_result(v, integer);
}

int64_t truncate_to_integer(soft_extended v) {
    const kind what = kind_of(v);
    if (what == kind::zero) return 0;
    uint64_t integer = 0, fraction = 0;
    if (what != kind::finite || !split_integer(v, &integer, &fraction)) return integer_indefinite;
    return signed_result(v, integer);
}
