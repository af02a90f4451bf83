// Entry point of a fuzz target over a body of steps that checks with GoogleTest assertions:
// the first failed check prints where and why and aborts, so the fuzzer keeps the input.
#pragma once

#include "runtime/backends/headless/headless.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

class abort_on_failure : public ::testing::ScopedFakeTestPartResultReporter {
  public:
    abort_on_failure() : ScopedFakeTestPartResultReporter(INTERCEPT_ALL_THREADS, nullptr) {}
    void ReportTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        std::fprintf(stderr, "%s:%d: check failed\n%s\n",
                     result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
        std::abort();
    }
};

// Runs steps::run on a fresh steps fixture with the fuzzer's bytes.
template <class steps> int run_fuzz_input(const uint8_t* data, size_t size) {
    abort_on_failure reporter;
    platform::use_backend(headless::backend());
    fuzz_session<steps> session;
    fuzz_input input(data, size);
    session.run(input);
    return 0;
}
