// The statement hook: pause, park, error reporting and event dispatch between statements.
#include "runtime/core/statement_hook.h"

#include "runtime/core/error.h"
#include "runtime/core/error_messages.h"
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"
#include "runtime/platform/platform.h"

void show_error_dialog() {
    error_report report;
    // The report takes the code still pending and the line the hook recorded just before calling
    // here.
    build_error_report(errors.pending_error.load(std::memory_order_acquire), errors.error_line,
                       &report);
    // A critical error shows only an OK box and ends the process with code 0; the program cannot
    // continue.
    if (report.critical) {
        platform::message_box(report.text, report.caption, platform::box_ok);
        platform::process_exit(0);
    }
    int answer = platform::message_box(report.text, report.caption,
                                       platform::box_yes_no | platform::box_system_modal);
    // No, or an OK answer, ends the program: stop_request tells the display loop and the thread
    // parks, never returning here.
    if (answer == platform::answer_no || answer == platform::answer_ok) {
        program_flags.stop_request.store(1, std::memory_order_release);
        park_program_thread();
    }
    // Yes, or a box that could not be shown: carry on with the next statement.
    errors.pending_error.store(0, std::memory_order_release);
}

bool statement_hook(int32_t line) {
    // Cleared first, so a request set while the hook runs stays set and leads to another call.
    program_flags.hook_request.store(0, std::memory_order_release);
    bool statement_retry = false;

    while (paused_by_key() || exiting()) {
        if (exiting()) park_program_thread();
        platform::sleep_ms(10);
    }

    uint32_t code = errors.pending_error.load(std::memory_order_acquire);
    if (code != 0) {
        errors.error_line = static_cast<uint32_t>(line);
        if (errors.program_error_handler) {
            errors.pending_error.store(0, std::memory_order_release);
            // The handler path returns its retry answer; the dialog path below always returns
            // false.
            statement_retry = errors.program_error_handler(code, errors.error_line) == 1;
        } else {
            show_error_dialog();
        }
        return statement_retry;
    }

    event_dispatch();
    return statement_retry;
}
