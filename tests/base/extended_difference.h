// The software extended type held against the x87, by the 80-bit encodings: every
// operation and conversion of one set of operands, each mismatch a test failure that shows
// the operands. Shared by the unit tests and the fuzz target; x86 only, where the x87 is.
#pragma once

#include "runtime/base/extended.h"

#if defined(MANDEL_HAS_X87)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

struct extended_encoding {
    uint16_t sign_exponent;
    uint64_t significand;
};

inline bool operator==(extended_encoding a, extended_encoding b) {
    return a.sign_exponent == b.sign_exponent && a.significand == b.significand;
}

inline std::string describe(extended_encoding e) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", e.sign_exponent,
                  static_cast<unsigned long long>(e.significand));
    return text;
}

inline x87_extended to_x87(extended_encoding e) {
    unsigned char bytes[sizeof(x87_extended)] = {};
    std::memcpy(bytes, &e.significand, 8);
    std::memcpy(bytes + 8, &e.sign_exponent, 2);
    x87_extended v = 0;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

inline extended_encoding encoding_of(x87_extended v) {
    unsigned char bytes[sizeof(x87_extended)] = {};
    std::memcpy(bytes, &v, sizeof v);
    extended_encoding e{};
    std::memcpy(&e.significand, bytes, 8);
    std::memcpy(&e.sign_exponent, bytes + 8, 2);
    return e;
}

inline extended_encoding encoding_of(soft_extended v) { return {v.sign_exponent, v.significand}; }

inline soft_extended to_soft(extended_encoding e) {
    return soft_extended::from_encoding(e.sign_exponent, e.significand);
}

template <typename bits_type, typename value_type> bits_type bits_of(value_type v) {
    static_assert(sizeof(bits_type) == sizeof(value_type));
    bits_type bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline std::string describe_result(extended_encoding e) { return describe(e); }
inline std::string describe_result(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}
inline std::string describe_result(bool v) { return v ? "true" : "false"; }

// One result of both types; false (and a failure naming the operation and the operands,
// which `operands` describes) when they differ.
template <typename result, typename describer>
bool same_result(const char* operation, const describer& operands, result x87, result soft) {
    if (x87 == soft) return true;
    ADD_FAILURE() << operation << " of " << operands() << ": x87 " << describe_result(x87)
                  << ", software " << describe_result(soft);
    return false;
}

// The arithmetic and the comparisons of a and b.
inline bool same_binary_results(extended_encoding a, extended_encoding b) {
    const x87_extended xa = to_x87(a), xb = to_x87(b);
    const soft_extended sa = to_soft(a), sb = to_soft(b);
    const auto operands = [a, b] { return describe(a) + " and " + describe(b); };
    return same_result("sum", operands, encoding_of(xa + xb), encoding_of(sa + sb)) &&
           same_result("difference", operands, encoding_of(xa - xb), encoding_of(sa - sb)) &&
           same_result("product", operands, encoding_of(xa * xb), encoding_of(sa * sb)) &&
           same_result("quotient", operands, encoding_of(xa / xb), encoding_of(sa / sb)) &&
           same_result("<", operands, xa < xb, sa < sb) &&
           same_result("<=", operands, xa <= xb, sa <= sb) &&
           same_result(">", operands, xa > xb, sa > sb) &&
           same_result(">=", operands, xa >= xb, sa >= sb) &&
           same_result("==", operands, xa == xb, sa == sb) &&
           same_result("!=", operands, xa != xb, sa != sb);
}

// The conversions of a to float, double and the integers, and its negation.
inline bool same_unary_results(extended_encoding a) {
    const x87_extended xa = to_x87(a);
    const soft_extended sa = to_soft(a);
    const auto operand = [a] { return describe(a); };
    return same_result("float", operand, uint64_t{bits_of<uint32_t>(static_cast<float>(xa))},
                       uint64_t{bits_of<uint32_t>(static_cast<float>(sa))}) &&
           same_result("double", operand, bits_of<uint64_t>(static_cast<double>(xa)),
                       bits_of<uint64_t>(static_cast<double>(sa))) &&
           same_result("round_to_integer", operand, static_cast<uint64_t>(round_to_integer(xa)),
                       static_cast<uint64_t>(round_to_integer(sa))) &&
           same_result("truncate_to_integer", operand,
                       static_cast<uint64_t>(truncate_to_integer(xa)),
                       static_cast<uint64_t>(truncate_to_integer(sa))) &&
           same_result("negation", operand, encoding_of(-xa), encoding_of(-sa));
}

// The conversions into the extended format.
inline bool same_conversions_from(uint32_t float_bits, uint64_t double_bits, int64_t integer) {
    float f = 0;
    double d = 0;
    std::memcpy(&f, &float_bits, sizeof f);
    std::memcpy(&d, &double_bits, sizeof d);
    const auto small = static_cast<int32_t>(integer);
    const auto float_text = [float_bits] { return describe_result(uint64_t{float_bits}); };
    const auto double_text = [double_bits] { return describe_result(double_bits); };
    const auto integer_text = [integer] { return describe_result(static_cast<uint64_t>(integer)); };
    return same_result("from float", float_text, encoding_of(static_cast<x87_extended>(f)),
                       encoding_of(static_cast<soft_extended>(f))) &&
           same_result("from double", double_text, encoding_of(static_cast<x87_extended>(d)),
                       encoding_of(static_cast<soft_extended>(d))) &&
           same_result("from int64", integer_text, encoding_of(static_cast<x87_extended>(integer)),
                       encoding_of(static_cast<soft_extended>(integer))) &&
           same_result("from int32", integer_text, encoding_of(static_cast<x87_extended>(small)),
                       encoding_of(static_cast<soft_extended>(small)));
}

// An operand from random bits, shaped so that the rare paths come often: exponents at the
// ends of the range, near 1 and near the float and double limits; significands with long
// runs of low zeros, which make ties and exact results; the integer bit as the format
// wants it (set for every exponent but 0), except in one operand of 64 with a nonzero
// exponent, which keeps whatever it has (an encoding the x87 does not support).
inline extended_encoding shaped_operand(uint64_t bits, uint16_t top, uint16_t shape) {
    const auto sign = static_cast<uint16_t>(top & 0x8000u);
    const uint16_t spread = top & 0x7FFFu;
    uint16_t exponent = spread;
    switch (shape % 8) {
    case 0: // the ends of the range
    case 1:
        exponent =
            static_cast<uint16_t>((spread & 1) ? (spread >> 1) % 4 : 0x7FFF - (spread >> 1) % 4);
        break;
    case 2: // near 1
    case 3:
        exponent = static_cast<uint16_t>(16383 - 70 + spread % 140);
        break;
    case 4: // the float and double limits, high and low
        exponent = static_cast<uint16_t>((spread & 3) == 0   ? 16383 - 1100 + (spread >> 2) % 64
                                         : (spread & 3) == 1 ? 16383 - 180 + (spread >> 2) % 64
                                         : (spread & 3) == 2 ? 16383 + 1000 + (spread >> 2) % 64
                                                             : 16383 + 100 + (spread >> 2) % 64);
        break;
    default: // anywhere
        break;
    }
    uint64_t significand = bits;
    if ((shape >> 3) % 2 != 0) significand &= ~uint64_t{0} << ((shape >> 4) % 64);
    if (exponent == 0)
        significand &= ~(uint64_t{1} << 63); // never a pseudo-denormal: nothing makes one
    else if ((shape >> 10) % 64 != 0)
        significand |= uint64_t{1} << 63;
    return {static_cast<uint16_t>(sign | exponent), significand};
}

// A partner of a close in size, for cancellations and ties in sums: the exponent within
// two, the sign either, the significand differing only in its low bits.
inline extended_encoding near_operand(extended_encoding a, uint64_t bits, uint16_t top) {
    const int exponent = static_cast<int>(a.sign_exponent & 0x7FFFu) + (top % 5) - 2;
    const auto field = static_cast<uint16_t>(exponent < 0        ? 0
                                             : exponent > 0x7FFF ? 0x7FFF
                                                                 : exponent);
    uint64_t significand = a.significand ^ (bits & ((uint64_t{1} << ((top >> 3) % 64)) - 1));
    if (field == 0)
        significand &= ~(uint64_t{1} << 63);
    else
        significand |= uint64_t{1} << 63;
    return {static_cast<uint16_t>((top & 0x8000u) | field), significand};
}

#endif
