// Platform services that are the same with and without a window system.
#include "runtime/platform/platform.h"

#include <chrono>
#include <pthread.h>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace platform {

void sleep_ms(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Threads start at the normal priority on Linux; nothing to change.
void set_normal_priority() {}

void name_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

std::string executable_path() {
    std::string path(65536, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

// exit() would run the window library's clean-up on this thread while the main thread is
// still inside its event loop; _exit skips every handler.
void process_exit(int code) {
    std::fflush(nullptr);
    _exit(code);
}

} // namespace platform
