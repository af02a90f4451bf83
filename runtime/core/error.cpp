// Runtime errors: recording, critical errors and the diagnostic boxes.
#include "runtime/core/error.h"

#include "runtime/core/error_messages.h"
#include "runtime/core/program_flags.h"
#include "runtime/platform/platform.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>

error_state errors;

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
    if (critical_error_lookup(code, &entry)) critical_error(code);
    if (code < 1) code = error_illegal_function_call;
    // Any thread may raise; the first error since the last report wins.
    uint32_t current = 0;
    if (!errors.pending_error.compare_exchange_strong(current, static_cast<uint32_t>(code),
                                                      std::memory_order_acq_rel))
        return static_cast<int32_t>(current);
    program_flags.hook_request.store(1, std::memory_order_release);
    return code;
}

void alert_box(const char* text) { platform::message_box(text, "Alert", platform::box_ok); }

void alert_number_box(int32_t n) {
    char buffer[100] = {};
    std::snprintf(buffer, sizeof buffer, "%d", n);
    alert_box(buffer);
}

namespace {

// A signal handler may not show a box (it allocates and locks), so the fault handler only
// wakes this reporter, which raises error_division_by_zero for the faulting thread.
struct fault_reporter_state {
    sem_t wake{};
    std::atomic<bool> installed{false};
    std::atomic<bool> running{false};
};
fault_reporter_state fault_reporter;

void* report_arithmetic_fault(void*) {
    // Its own name: it would inherit the program thread's.
    platform::name_thread("fault-report");
    while (sem_wait(&fault_reporter.wake) != 0) {
    }
    raise_error(error_division_by_zero); // critical: ends the process
    platform::process_exit(0);
}

// The faulting thread waits here for the end: returning would run the faulting
// instruction again.
void arithmetic_fault(int) {
    if (!fault_reporter.running.load(std::memory_order_acquire)) {
        // No reporter thread could be started: report from here.
        raise_error(error_division_by_zero);
        platform::process_exit(0);
    }
    sem_post(&fault_reporter.wake);
    for (;;) {
        timespec second = {1, 0};
        nanosleep(&second, nullptr);
    }
}

void start_fault_reporter() {
    if (fault_reporter.installed.exchange(true, std::memory_order_acq_rel)) return;
    if (sem_init(&fault_reporter.wake, 0, 0) != 0) return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t reporter;
    if (pthread_create(&reporter, &attributes, report_arithmetic_fault, nullptr) == 0)
        fault_reporter.running.store(true, std::memory_order_release);
    pthread_attr_destroy(&attributes);
}

} // namespace

void install_arithmetic_fault_handler() {
    start_fault_reporter();
    struct sigaction action = {};
    action.sa_handler = arithmetic_fault;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}
