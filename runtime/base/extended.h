// The type of the program's extended-precision expressions, `extended`: the x87 80-bit
// format with 64-bit significands. On x86 processors it is the processor's own (with the
// precision control that set_extended_precision sets); elsewhere, or with the build option
// MANDEL_SOFT_EXTENDED, it is soft_extended, which gives the same results bit for bit.
// On x86 both exist, so that they can be held against each other. round_to_integer and
// truncate_to_integer convert either to a 64-bit integer. Values, any thread.
#pragma once

#include "runtime/base/soft_extended.h"

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#define MANDEL_HAS_X87 1

// The processor's 80-bit format.
using x87_extended = long double;
static_assert(std::numeric_limits<x87_extended>::digits == 64,
              "the x87 extended format has a 64-bit significand");

// Nearest integer, ties to even (the processor's rounding mode); out of range, the x87's
// integer indefinite.
inline int64_t round_to_integer(x87_extended v) { return std::llrintl(v); }
// Toward zero.
inline int64_t truncate_to_integer(x87_extended v) { return static_cast<int64_t>(v); }
#endif

#if defined(MANDEL_HAS_X87) && !defined(MANDEL_SOFT_EXTENDED)
using extended = x87_extended;
#else
using extended = soft_extended;
#endif

// The conversions take the extended type itself: a float or a double has to say which.
int64_t round_to_integer(float) = delete;
int64_t round_to_integer(double) = delete;
int64_t truncate_to_integer(float) = delete;
int64_t truncate_to_integer(double) = delete;
