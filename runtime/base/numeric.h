// Number rules of compiled code on the program thread: expressions in the 80-bit extended
// format, conversions to integers rounded to nearest with ties to even, and the power
// operator.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "expressions need the x87 extended format with a 64-bit significand");

// Sets the x87 precision control to 64-bit significands, leaving rounding and exception
// masks alone. Linux starts threads that way already; this makes it certain.
inline void set_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | 0x0300);
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

// Nearest integer, ties to even (the processor's default rounding mode).
inline int64_t round_to_integer(long double value) { return std::llrintl(value); }
