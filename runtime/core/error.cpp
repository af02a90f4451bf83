// Minimal error recording; the dialog and the critical table come with error reporting.
#include "runtime/core/error.h"

#include "runtime/core/hook.h"
#include "runtime/platform/platform.h"

#include <cstdio>

std::atomic<uint32_t> pending_error{0};
uint32_t error_line = 0;

int32_t (*program_error_handler)(uint32_t code, uint32_t line) = nullptr;

void critical_error(int32_t code) {
    platform::message_box("Out of memory", "Critical Error", platform::box_ok);
    platform::process_exit(code == 0 ? 0 : 0);
}

int32_t raise_error(int32_t code) {
    uint32_t current = pending_error.load(std::memory_order_acquire);
    if (current != 0)
        return static_cast<int32_t>(current);
    if (code < 1)
        code = 5;
    pending_error.store(static_cast<uint32_t>(code), std::memory_order_release);
    hook_request.store(1, std::memory_order_release);
    return code;
}

void show_error_dialog() { pending_error.store(0, std::memory_order_release); }

void alert_box(const char* text) { platform::message_box(text, "Alert", platform::box_ok); }

void alert_number_box(int32_t n) {
    char buffer[100] = {};
    std::snprintf(buffer, sizeof buffer, "%d", n);
    alert_box(buffer);
}

void install_arithmetic_fault_handler() {}
