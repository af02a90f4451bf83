// Number rules of compiled code on the program thread: expressions in the 80-bit extended
// format (extended.h), conversions to integers rounded to nearest with ties to even.
#pragma once

#include "runtime/base/extended.h"

#include <cstdint>

// Sets the x87 precision control to 64-bit significands, leaving rounding and exception
// masks alone. Linux starts threads that way already; this makes it certain. Without an
// x87 there is nothing to set: the software format always keeps 64 bits.
inline void set_extended_precision() {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | 0x0300);
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}
