// Placeholder until the OpenGL presentation lands: waits for the program to stop.
#include "runtime/core/hook.h"
#include "runtime/display/window_host.h"
#include "runtime/platform/platform.h"

void window_host_run(int, char**) {
    while ((stopped_threads.load(std::memory_order_acquire) & 1) == 0)
        platform::sleep_ms(16);
    platform::process_exit(0);
}
