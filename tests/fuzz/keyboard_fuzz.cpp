/*
 * Fuzz target that runs the keyboard_steps event sequences on the fuzzer's bytes.
 */
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/keyboard_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return run_fuzz_input<keyboard_steps>(data, size);
}
