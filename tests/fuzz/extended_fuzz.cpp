/*
 * Fuzz target that runs the extended_steps operand checks on the fuzzer's bytes.
 */
#include "tests/fuzz/extended_steps.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return run_fuzz_input<extended_steps>(data, size);
}
