// The statement hook: pause, park, error reporting and event dispatch between statements.
#include "runtime/core/hook.h"

#include "runtime/core/error.h"
#include "runtime/core/events.h"
#include "runtime/platform/platform.h"

hook_state hook;

namespace {

bool exiting() {
    return hook.exit_in_progress.load(std::memory_order_acquire) != 0;
}

bool paused() {
    return (hook.program_paused.load(std::memory_order_acquire) & 1) != 0;
}

} // namespace

bool statement_hook(int32_t line) {
    // Cleared before anything else, so a request made while the hook runs, such as a timer armed
    // meanwhile, stays set and brings a later statement back here.
    hook.hook_request.store(0, std::memory_order_release);
    bool statement_retry = false;

    // Exiting is checked inside the wait too, so a pause held while the process ends cannot keep
    // the thread from parking; the wait polls every 10 ms.
    while (paused() || exiting()) {
        if (exiting()) park_program_thread();
        platform::sleep_ms(10);
    }

    uint32_t code = errors.pending_error.load(std::memory_order_acquire);
    if (code != 0) {
        errors.error_line = static_cast<uint32_t>(line);
        if (errors.program_error_handler) {
            // Cleared before the handler runs, so an error the handler itself raises stays pending
            // for the next hook call; only an answer of exactly 1 asks for the retry.
            errors.pending_error.store(0, std::memory_order_release);
            statement_retry = errors.program_error_handler(code, errors.error_line) == 1;
        } else {
            show_error_dialog();
        }
        return statement_retry;
    }

    // Events run only in a call that found no pending error.
    event_dispatch();
    return statement_retry;
}

void park_program_thread() {
    hook.stopped_threads.fetch_or(stopped_program_parked, std::memory_order_acq_rel);
    while (!exiting())
        platform::sleep_ms(16);
    // The display loop ends the process now.
    for (;;)
        platform::sleep_ms(16);
}

void reset_state(hook_state& state) {
    const hook_state start;
    // std::atomic can be neither copied nor assigned, so each field takes the start value of a
    // default-built hook_state through its own store.
    const auto restore = [](auto& field, const auto& start_value) {
        field.store(start_value.load(std::memory_order_relaxed), std::memory_order_release);
    };
    restore(state.hook_request, start.hook_request);
    restore(state.program_paused, start.program_paused);
    restore(state.exit_in_progress, start.exit_in_progress);
    restore(state.stopped_threads, start.stopped_threads);
    restore(state.stop_request, start.stop_request);
    restore(state.close_request, start.close_request);
    restore(state.close_handled_by_program, start.close_handled_by_program);
}
