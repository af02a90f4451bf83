// Shared fixture for the program-lifecycle tests: every test starts from the start-up state
// of the flags, the event tables and the headless message boxes.
#pragma once

#include "runtime/backends/headless/headless.h"
#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"
#include "runtime/core/statement_hook.h"
#include "runtime/platform/platform.h"
#include "runtime/testing/test_hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// Polls until done() holds or a generous deadline passes; the machine may be loaded.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::sleep_ms(1);
    }
    return true;
}

inline bool program_thread_parked() {
    return (program_flags.stopped_threads.load(std::memory_order_acquire) &
            stopped_program_parked) != 0;
}

// Runs body on a thread of its own, as the program thread would, and answers whether it
// parked. A parked thread never returns: it is left sleeping.
inline bool parks(const std::function<void()>& body) {
    std::thread program(body);
    bool parked = wait_until(program_thread_parked);
    program.detach();
    return parked;
}

class lifecycle_test : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        reset_state(program_flags);
        reset_state(errors);
        events_startup();
        headless::script_answers({});
        headless::clear_shown_boxes();
    }
};
