// Unsigned 128-bit words for the software extended format: sums, products of 64-bit words,
// shifts (with a sticky bit where bits fall out) and a 128-by-64-bit division. `wide_word`
// is the compiler's native 128-bit integer where there is one (64-bit hosts: carry chains
// and double shifts without branches), else `portable_wide`, two 64-bit halves with the
// same operators; the tests hold the portable forms against the native ones. Pure
// functions, any thread.
#pragma once

#include <cstdint>

// Two 64-bit halves. Shift counts are 0 to 127.
struct portable_wide {
    uint64_t hi = 0;
    uint64_t lo = 0;

    constexpr portable_wide() = default;
    constexpr portable_wide(uint64_t v) : lo(v) {} // NOLINT(google-explicit-constructor)
    constexpr portable_wide(uint64_t high, uint64_t low) : hi(high), lo(low) {}
    explicit constexpr operator uint64_t() const { return lo; }

    friend constexpr portable_wide operator+(portable_wide a, portable_wide b) {
        const uint64_t low = a.lo + b.lo;
        return {a.hi + b.hi + (low < a.lo ? 1u : 0u), low};
    }
    friend constexpr portable_wide operator-(portable_wide a, portable_wide b) {
        return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
    }
    friend constexpr portable_wide operator^(portable_wide a, portable_wide b) {
        return {a.hi ^ b.hi, a.lo ^ b.lo};
    }
    friend constexpr portable_wide operator|(portable_wide a, portable_wide b) {
        return {a.hi | b.hi, a.lo | b.lo};
    }
    friend constexpr portable_wide operator<<(portable_wide v, int n) {
        if (n == 0) return v;
        if (n >= 64) return {v.lo << (n - 64), 0};
        return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
    }
    friend constexpr portable_wide operator>>(portable_wide v, int n) {
        if (n == 0) return v;
        if (n >= 64) return {0, v.hi >> (n - 64)};
        return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
    }
    friend constexpr bool operator<(portable_wide a, portable_wide b) {
        return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
    }
    friend constexpr bool operator==(portable_wide a, portable_wide b) {
        return a.hi == b.hi && a.lo == b.lo;
    }
};

#if defined(__SIZEOF_INT128__)
using wide_word = unsigned __int128;
#else
using wide_word = portable_wide;
#endif

constexpr wide_word make_wide(uint64_t hi, uint64_t lo) {
    return (static_cast<wide_word>(hi) << 64) | static_cast<wide_word>(lo);
}
constexpr uint64_t high_half(wide_word v) { return static_cast<uint64_t>(v >> 64); }
constexpr uint64_t low_half(wide_word v) { return static_cast<uint64_t>(v); }

// Leading zero bits; 64 (or 128) for zero.
inline int leading_zeros(uint64_t v) { return v == 0 ? 64 : __builtin_clzll(v); }
inline int leading_zeros(wide_word v) {
    return high_half(v) != 0 ? __builtin_clzll(high_half(v)) : 64 + leading_zeros(low_half(v));
}

// The product from 32-bit halves: four partial products and their carries.
constexpr portable_wide multiply_portable(uint64_t a, uint64_t b) {
    const uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
    const uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
    const uint64_t low = a_lo * b_lo;
    const uint64_t cross1 = a_hi * b_lo + (low >> 32);
    const uint64_t cross2 = a_lo * b_hi + (cross1 & 0xFFFFFFFFu);
    return {a_hi * b_hi + (cross1 >> 32) + (cross2 >> 32), (cross2 << 32) | (low & 0xFFFFFFFFu)};
}

// The full product of two 64-bit words.
constexpr wide_word multiply_wide(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    return static_cast<wide_word>(a) * b;
#else
    return multiply_portable(a, b);
#endif
}

// Shifts right by any count; bits shifted out set bit 0 (the sticky bit), so that a later
// rounding at least two bits above bit 0 sees whether anything was lost.
inline wide_word shift_right_sticky(wide_word v, int n) {
    if (n == 0) return v;
    if (n >= 128) return v == wide_word{0} ? wide_word{0} : wide_word{1};
    const wide_word kept = v >> n;
    const bool lost = !((kept << n) == v);
    return kept | wide_word{lost ? 1u : 0u};
}

// The quotient of n by d and its remainder, for high_half(n) < d (so that the quotient fits
// in 64 bits): two steps of 32-bit digits on the normalised divisor.
inline uint64_t divide_wide(wide_word n, uint64_t d, uint64_t* remainder) {
    const int shift = leading_zeros(d);
    d <<= shift;
    uint64_t hi = high_half(n << shift);
    const uint64_t lo = low_half(n << shift);
    const uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const uint64_t digits[2] = {lo >> 32, lo & 0xFFFFFFFFu};
    uint64_t quotient = 0;
    for (const uint64_t digit : digits) {
        // One 32-bit digit of the quotient of (hi, digit) by d, hi < d: the estimate from
        // the divisor's upper half is at most two too large.
        uint64_t q = hi / d1;
        uint64_t r = hi % d1;
        while (q > 0xFFFFFFFFu || q * d0 > ((r << 32) | digit)) {
            --q;
            r += d1;
            if (r > 0xFFFFFFFFu) break;
        }
        hi = ((hi << 32) | digit) - q * d;
        quotient = (quotient << 32) | q;
    }
    *remainder = hi >> shift;
    return quotient;
}
