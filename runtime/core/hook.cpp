// The statement hook: pause, park, error reporting and event dispatch between statements.
#include "runtime/core/hook.h"

#include "runtime/core/error.h"
#include "runtime/core/events.h"
#include "runtime/testing/test_hooks.h"
#include "runtime/platform/platform.h"

std::atomic<int32_t> hook_request{0};
std::atomic<uint8_t> program_paused{0};
std::atomic<uint8_t> exit_in_progress{0};
std::atomic<uint32_t> stopped_threads{0};
std::atomic<uint8_t> stop_request{0};
std::atomic<uint32_t> close_request{0};
std::atomic<int32_t> close_handled_by_program{0};

namespace {

bool exiting() {
    return exit_in_progress.load(std::memory_order_acquire) != 0;
}

bool paused() {
    return (program_paused.load(std::memory_order_acquire) & 1) != 0;
}

} // namespace

bool statement_hook(int32_t line) {
    hook_request.store(0, std::memory_order_release);
    bool statement_retry = false;

    while (paused() || exiting()) {
        if (exiting()) park_program_thread();
        platform::sleep_ms(10);
    }

    uint32_t code = pending_error.load(std::memory_order_acquire);
    if (code != 0) {
        error_line = static_cast<uint32_t>(line);
        if (program_error_handler) {
            pending_error.store(0, std::memory_order_release);
            statement_retry = program_error_handler(code, error_line) == 1;
        } else {
            show_error_dialog();
        }
        return statement_retry;
    }

    event_dispatch();
    return statement_retry;
}

void park_program_thread() {
    stopped_threads.fetch_or(1, std::memory_order_acq_rel);
    while (!exiting())
        platform::sleep_ms(16);
    // The display loop ends the process now.
    for (;;)
        platform::sleep_ms(16);
}

void runtime_flags_reset_for_tests() {
    hook_request.store(0, std::memory_order_release);
    program_paused.store(0, std::memory_order_release);
    exit_in_progress.store(0, std::memory_order_release);
    stopped_threads.store(0, std::memory_order_release);
    stop_request.store(0, std::memory_order_release);
    pending_error.store(0, std::memory_order_release);
    error_line = 0;
    program_error_handler = nullptr;
}
