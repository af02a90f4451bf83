// Runtime errors: recording, the error dialog, critical errors and the diagnostic boxes.
#include "runtime/core/error.h"

#include "runtime/core/error_messages.h"
#include "runtime/core/hook.h"
#include "runtime/platform/platform.h"

#include <csignal>
#include <cstdio>

std::atomic<uint32_t> pending_error{0};
uint32_t error_line = 0;

int32_t (*program_error_handler)(uint32_t code, uint32_t line) = nullptr;

void show_critical_error_box(int32_t code) {
    critical_error_text entry;
    if (!critical_error_lookup(code, &entry)) {
        entry.message = error_message(static_cast<uint32_t>(code));
        std::snprintf(entry.caption, sizeof entry.caption, "Critical Error");
    }
    platform::message_box(entry.message, entry.caption,
                          platform::box_ok | platform::box_system_modal);
}

void critical_error(int32_t code) {
    show_critical_error_box(code);
    platform::process_exit(0);
}

int32_t raise_error(int32_t code) {
    critical_error_text entry;
    if (critical_error_lookup(code, &entry))
        critical_error(code);
    if (code < 1)
        code = 5;
    // Any thread may raise; the first error since the last report wins.
    uint32_t current = 0;
    if (!pending_error.compare_exchange_strong(current, static_cast<uint32_t>(code),
                                               std::memory_order_acq_rel))
        return static_cast<int32_t>(current);
    hook_request.store(1, std::memory_order_release);
    return code;
}

void show_error_dialog() {
    error_report report;
    build_error_report(pending_error.load(std::memory_order_acquire), error_line, &report);
    if (report.critical) {
        platform::message_box(report.text, report.caption, platform::box_ok);
        platform::process_exit(0);
    }
    int answer = platform::message_box(report.text, report.caption,
                                       platform::box_yes_no | platform::box_system_modal);
    if (answer == platform::answer_no || answer == platform::answer_ok) {
        stop_request.store(1, std::memory_order_release);
        park_program_thread();
    }
    // Yes, or a box that could not be shown: carry on with the next statement.
    pending_error.store(0, std::memory_order_release);
}

void alert_box(const char* text) { platform::message_box(text, "Alert", platform::box_ok); }

void alert_number_box(int32_t n) {
    char buffer[100] = {};
    std::snprintf(buffer, sizeof buffer, "%d", n);
    alert_box(buffer);
}

namespace {

// Error 11 is critical, so raise_error never comes back; if it did, returning would run the
// faulting instruction again and fault for ever.
void arithmetic_fault(int) {
    raise_error(11);
    platform::process_exit(0);
}

} // namespace

void install_arithmetic_fault_handler() {
    struct sigaction action = {};
    action.sa_handler = arithmetic_fault;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}
