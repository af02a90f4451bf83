// The power operator of compiled code: a^b in extended precision through the math library's
// pow on doubles, with error_illegal_function_call for a negative base and a fractional exponent.
// Threads: the program thread.
#pragma once

#include "runtime/base/extended.h"
#include "runtime/core/error.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Squares of values with at most 26 significant bits are exact in double, and pow returns
// an exactly representable result exactly; such squares skip the library call.
inline bool square_is_exact(double a) {
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    return (bits & ((uint64_t{1} << 27) - 1)) == 0 && exponent > 0x3FF - 500 &&
           exponent < 0x3FF + 500;
}

extended power_operator(extended a, extended b);

// A single-precision base with a whole exponent: compiled code takes this form when the
// base is a single-precision variable. Any float's square is exact in double (24-bit
// significands, exponents far inside the double range), so pow would return exactly the
// product; inf and NaN square alike.
inline extended power_operator(float a, int b) {
    if (b == 2) return static_cast<extended>(a) * a;
    return power_operator(static_cast<extended>(a), static_cast<extended>(b));
}

inline extended power_operator(extended a, extended b) {
    if (a < 0 && !(b == static_cast<extended>(std::floor(static_cast<double>(b))))) {
        raise_error(error_illegal_function_call);
        return 0;
    }
    const double base = static_cast<double>(a);
    if (b == 2 && square_is_exact(base)) return static_cast<extended>(base) * base;
    return std::pow(base, static_cast<double>(b));
}
