// Start-up state and a minimal sequence; the full sequence comes with the real program.
#include "runtime/core/startup.h"

#include "runtime/display/window_host.h"
#include "runtime/screen/image.h"
#include "runtime/strings/conventional_memory.h"
#include "runtime/strings/static_area.h"

#include <chrono>
#include <thread>

runtime_string* command_line = nullptr;
int32_t clock_start_ms = 0;
int32_t midnight_offset_ms = 0;
int32_t framebuffer_available = 0;
int32_t window_created = 0;

namespace {
// Set during static initialization, before runtime_main, so millisecond_clock counts from then;
// the steady clock is not moved by changes to the wall clock.
const auto process_start = std::chrono::steady_clock::now();
}

int64_t millisecond_clock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 process_start)
        .count();
}

void runtime_main(int argc, char** argv, program_entry program) {
    // Memory, the static area and the screen are ready before the program thread starts; the
    // program is detached, so it runs while the main thread stays in the window host.
    clear_conventional_memory();
    static_area_init();
    screen_startup();
    std::thread(program).detach();
    window_host_run(argc, argv);
}
