// Operand sets from the input: two 80-bit operands, shaped as the unit test's random ones
// or, for one set in eight, taken as they are; a float, a double and an integer to
// convert; three single-precision operands of the scan's expressions. The first difference
// ends the run.
#include "tests/fuzz/extended_steps.h"

#include "runtime/base/numeric.h"
#include "tests/app/scan_expressions_check.h"
#include "tests/base/extended_difference.h"

namespace {

#if defined(MANDEL_HAS_X87)
uint64_t wide_word_of(fuzz_input& input) {
    const uint64_t low = input.word();
    return low | uint64_t{input.word()} << 32;
}

extended_encoding operand_from(fuzz_input& input, bool as_is) {
    const uint64_t bits = wide_word_of(input);
    const auto top = static_cast<uint16_t>(input.below(0x10000));
    if (as_is) return {top, bits};
    return shaped_operand(bits, top, static_cast<uint16_t>(input.below(0x10000)));
}
#endif

// The scan's expressions, against the operators everywhere and the x87 where there is one.
bool same_scan_results(fuzz_input& input) {
    float operands[3] = {};
    for (int i = 0; i < 3; ++i) {
        const uint32_t bits = input.word(), spread = input.word();
        operands[i] = i < 2 ? shaped_single(bits, spread, chain_ranges)
                            : shaped_single(bits, spread, added_ranges);
    }
    return same_scan_expressions(operands[0], operands[1], operands[2]);
}

} // namespace

void extended_steps::run(fuzz_input& input) {
#if defined(MANDEL_HAS_X87)
    set_extended_precision();
    while (!input.empty()) {
        const bool as_is = input.chance(8);
        extended_encoding a = operand_from(input, as_is);
        extended_encoding b =
            input.chance(4)
                ? near_operand(a, wide_word_of(input), static_cast<uint16_t>(input.below(0x10000)))
                : operand_from(input, as_is);
        // Taken as they are, operands may be pseudo-denormals, which nothing makes: left out.
        for (extended_encoding* e : {&a, &b})
            if ((e->sign_exponent & 0x7FFFu) == 0) e->significand &= ~(uint64_t{1} << 63);
        const auto float_bits = input.word();
        const uint64_t double_bits = wide_word_of(input);
        const auto integer = static_cast<int64_t>(wide_word_of(input));
        if (!same_binary_results(a, b) || !same_unary_results(a) ||
            !same_conversions_from(float_bits, double_bits, integer) || !same_scan_results(input))
            return;
    }
#else
    while (!input.empty())
        if (!same_scan_results(input)) return;
#endif
}
