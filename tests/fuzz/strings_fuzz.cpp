/*
 * Fuzzer entry point that feeds each input to one string_steps run.
 */
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/string_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return run_fuzz_input<string_steps>(data, size);
}
