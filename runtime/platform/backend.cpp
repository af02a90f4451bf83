// The installed backend and the calls that forward to it.
#include "runtime/platform/platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Null until use_backend; the release store pairs with the acquire load, so a thread that sees the
// pointer also sees the table filled.
std::atomic<const backend*> installed{nullptr};

} // namespace

void use_backend(const backend& services) { installed.store(&services, std::memory_order_release); }

// Every forwarder below goes through here, so a call before use_backend prints to stderr and
// aborts instead of using a null table.
const backend& installed_backend() {
    const backend* services = installed.load(std::memory_order_acquire);
    if (services == nullptr) {
        std::fputs("mandelbrot: no platform backend installed\n", stderr);
        std::abort();
    }
    return *services;
}

// Forwarders add nothing: answers such as answer_failed or key_state's bits come straight from the
// backend.
int message_box(const char* text, const char* caption, uint32_t style) {
    return installed_backend().message_box(text, caption, style);
}

int key_state(system_key key) { return installed_backend().key_state(key); }

bool lock_toggled(system_key key) { return installed_backend().lock_toggled(key); }

int window_host_preflight(int argc, char** argv) {
    return installed_backend().window_host_preflight(argc, argv);
}

// Declared noreturn, so should the backend's entry return anyway, abort ends the process there.
void window_host_run(int argc, char** argv) {
    installed_backend().window_host_run(argc, argv);
    std::abort(); // a window host never returns
}

int64_t millisecond_clock() { return installed_backend().millisecond_clock(); }

wall_reading read_wall_clock() { return installed_backend().read_wall_clock(); }

int32_t local_time_of_day_ms(int64_t seconds) {
    return installed_backend().local_time_of_day_ms(seconds);
}

void process_exit(int code) {
    installed_backend().process_exit(code);
    std::abort(); // process_exit never returns
}

} // namespace platform
