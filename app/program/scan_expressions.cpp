// The software type's scan expressions beyond the inline ranges: terms finer than the unit,
// larger values, and what is not a number.
//
// Here the unit is 2^-59 for all three, which holds the largest values of each (chain values
// below 4 in the escape test, below 2 elsewhere; added values below 4) below 2^63. A term
// finer than the unit is truncated and counted. The exact sum then lies within as many
// units of the truncated one; every step from the sum to the result (each rounding, each
// later sum) never decreases as the sum grows, and at whole units it is exact; so if both
// ends of that interval give the same result, the exact sum gives it too. Rarely they
// differ; then, as for larger values, infinities and NaNs, and zero added values (a zero
// sum can take their sign), the operators give the answer.
#include "app/program/scan_expressions.h"

namespace single_fixed {
namespace {

constexpr int coarse_frame = 59;

// A magnitude in units: `shifted` (below 2^63) shifted right by `right`, truncated;
// `inexact` (0 or 1) when that dropped bits.
struct units {
    uint64_t value;
    int64_t inexact;
};

units shifted_right(uint64_t shifted, int32_t right) {
    const int count = right < 63 ? static_cast<int>(right) : 63;
    const uint64_t value = shifted >> count;
    return {value, static_cast<int64_t>((value << count) != shifted)};
}

// For exponents up to 1: below 2^63.
units truncated_square(const single_parts& v) {
    return shifted_right((v.significand * v.significand) << 15, 2 - 2 * v.exponent);
}
// For exponents up to 0 each: below 2^62.
units truncated_twice_product(const single_parts& a, const single_parts& b) {
    return shifted_right((a.significand * b.significand) << 14, -(a.exponent + b.exponent));
}
// For exponents up to 1: below 2^61.
units truncated_added(const single_parts& v) {
    return shifted_right(v.significand << 37, 1 - v.exponent);
}

// The stored result of a sum of units within `slack` units of the exact sum; false when
// the ends of that interval disagree.
bool store(int64_t sum, int64_t slack, float* result) {
    const float low = stored<coarse_frame>(sum - slack);
    if (stored<coarse_frame>(sum + slack) != low) return false;
    *result = low;
    return true;
}

} // namespace

bool squares_below_beyond(float a, float b, int32_t limit) {
    const single_parts pa = parts_of(a), pb = parts_of(b);
    if (pa.exponent <= 1 && pb.exponent <= 1 && limit > 0 && limit < 16) {
        const units sa = truncated_square(pa), sb = truncated_square(pb);
        // The exact sum is at least the truncated one and below it plus the slack.
        const uint64_t sum = sa.value + sb.value;
        const uint64_t bound = static_cast<uint64_t>(limit) << coarse_frame;
        if (sum + static_cast<uint64_t>(sa.inexact + sb.inexact) < bound) return true;
        if (sum >= bound) return false;
    }
    return written::squares_below<soft_extended>(a, b, limit);
}

float difference_of_squares_plus_beyond(float a, float b, float c) {
    const single_parts pa = parts_of(a), pb = parts_of(b), pc = parts_of(c);
    float result = 0;
    if (pa.exponent <= 0 && pb.exponent <= 0 && pc.exponent <= 1 && pc.significand != 0) {
        const units sa = truncated_square(pa), sb = truncated_square(pb), uc = truncated_added(pc);
        const int64_t sum = static_cast<int64_t>(sa.value) - static_cast<int64_t>(sb.value) +
                            with_sign(uc.value, pc.negative);
        if (store(sum, sa.inexact + sb.inexact + uc.inexact, &result)) return result;
    }
    return written::difference_of_squares_plus<soft_extended>(a, b, c);
}

float twice_product_plus_beyond(float a, float b, float c) {
    const single_parts pa = parts_of(a), pb = parts_of(b), pc = parts_of(c);
    float result = 0;
    if (pa.exponent <= 0 && pb.exponent <= 0 && pc.exponent <= 1 && pc.significand != 0) {
        const units product = truncated_twice_product(pa, pb), uc = truncated_added(pc);
        const int64_t sum =
            with_sign(product.value, pa.negative != pb.negative) + with_sign(uc.value, pc.negative);
        if (store(sum, product.inexact + uc.inexact, &result)) return result;
    }
    return written::twice_product_plus<soft_extended>(a, b, c);
}

} // namespace single_fixed
