// Minimal statement hook; pausing, parking and error reporting come with the lifecycle.
#include "runtime/core/hook.h"

#include "runtime/core/error.h"
#include "runtime/platform/platform.h"

std::atomic<int32_t> hook_request{0};
std::atomic<uint8_t> program_paused{0};
std::atomic<uint8_t> exit_in_progress{0};
std::atomic<uint32_t> stopped_threads{0};
std::atomic<uint8_t> stop_request{0};

bool statement_hook(int32_t line) {
    hook_request.store(0, std::memory_order_release);
    if (pending_error.load(std::memory_order_acquire) != 0) {
        error_line = static_cast<uint32_t>(line);
        show_error_dialog();
    }
    return false;
}

void park_program_thread() {
    stopped_threads.fetch_or(1, std::memory_order_acq_rel);
    for (;;)
        platform::sleep_ms(16);
}
