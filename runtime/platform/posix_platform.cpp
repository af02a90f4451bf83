// Platform services that are the same with and without a window system.
#include "runtime/platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

const auto process_start = std::chrono::steady_clock::now();

} // namespace

int64_t posix_millisecond_clock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 process_start)
        .count();
}

wall_reading posix_read_wall_clock() {
    timespec now = {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return {false, 0, 0};
    return {true, static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec / 1000000)};
}

int32_t posix_local_time_of_day_ms(int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local = {};
    if (!localtime_r(&when, &local)) return 0;
    return local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000;
}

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
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

std::string current_directory() {
    char* here = getcwd(nullptr, 0);
    if (!here) return {};
    std::string path = here;
    std::free(here);
    return path;
}

bool change_directory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

// exit() would run the window library's clean-up on this thread while the main thread is
// still inside its event loop; _exit skips every handler.
void posix_process_exit(int code) {
    std::fflush(nullptr);
    _exit(code);
}

} // namespace platform
