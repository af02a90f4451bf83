// Process start-up: every piece of runtime state in a fixed order, then the program, timer
// and display-loop threads, then the window host on the main thread.
#include "runtime/lifecycle/startup.h"

#include "runtime/core/devices.h"
#include "runtime/core/events.h"
#include "runtime/core/time_base.h"
#include "runtime/core/timer_events.h"
#include "runtime/display/display_loop.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/display/frames.h"
#include "runtime/display/hardware_images.h"
#include "runtime/display/presentation.h"
#include "runtime/display/window_host.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"
#include "runtime/core/handle_list.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"
#include "runtime/base/conventional_memory.h"
#include "runtime/strings/runtime_string.h"
#include "runtime/strings/static_area.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

runtime_string* command_line = nullptr;
int32_t clock_start_ms = 0;
int32_t midnight_offset_ms = 0;
int32_t framebuffer_available = 0;
int32_t window_created = 0;
std::string start_directory;

extern char** environ;

namespace {

const auto process_start = std::chrono::steady_clock::now();

struct startup_state {
    handle_list* file_lists[3] = {};
    handle_list* hardware_command_queue = nullptr;
    int32_t environment_count = 0;
};
startup_state state;

// Item sizes of the lists whose users are not part of this program.
constexpr int32_t file_record_size = 64;
constexpr int32_t hardware_command_size = 64;

void change_to_executable_folder() {
    std::string folder = executable_folder(platform::executable_path());
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        // The working directory stays as inherited.
    }
}

void build_command_line(int argc, char** argv) {
    std::string joined = join_arguments(argc, argv);
    command_line = string_new(0, false);
    string_assign(command_line, string_from_bytes(reinterpret_cast<const uint8_t*>(joined.data()),
                                                  static_cast<int32_t>(joined.size())));
}

// The base falls on the start of the current wall-clock second.
void take_time_base() {
    const int64_t clock_ms = millisecond_clock();
    const time_base base = time_base_from(read_wall_clock(), clock_ms, local_time_of_day_ms);
    clock_start_ms = base.clock_start_ms;
    midnight_offset_ms = base.midnight_offset_ms;
}

void seed_key_state() {
    using platform::system_key;
    if (platform::key_state(system_key::scroll_lock) & platform::key_toggled)
        hold_key(key_scroll_lock_on);
    struct held_key {
        system_key key;
        int32_t code;
    };
    const held_key pressed[] = {
        {system_key::scroll_lock, key_scroll_lock}, {system_key::shift_left, key_shift_left},
        {system_key::shift_right, key_shift_right}, {system_key::control_left, key_ctrl_left},
        {system_key::control_right, key_ctrl_right}, {system_key::alt_left, key_alt_left},
        {system_key::alt_right, key_alt_right},
    };
    for (const held_key& k : pressed)
        if (platform::key_state(k.key) & platform::key_down)
            key_down(k.code);
    if (platform::key_state(system_key::caps_lock) & platform::key_toggled)
        key_down(key_caps_lock);
    if (platform::key_state(system_key::num_lock) & platform::key_toggled)
        key_down(key_num_lock);
    update_keyboard_flags();
}

template <void (*entry)()> void start_worker(const char* name) {
    std::thread([name] {
        platform::name_thread(name);
        platform::set_normal_priority();
        entry();
    }).detach();
}

program_entry program_routine = nullptr;
void run_program() { program_routine(); }

} // namespace

std::string executable_folder(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    if (cut == std::string::npos)
        return path;
    if (path[cut] == ':')
        return path.substr(0, cut + 1);
    // A program in the root folder runs there.
    return path.substr(0, cut == 0 ? 1 : cut);
}

std::string join_arguments(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    return joined;
}

int64_t millisecond_clock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 process_start)
        .count();
}

void runtime_prepare(int argc, char** argv) {
    frames_startup();
    for (handle_list*& list : state.file_lists)
        list = list_new(file_record_size);
    hardware_images.hardware_image_list =
        list_new_locked(static_cast<int32_t>(sizeof(hardware_image)));
    state.hardware_command_queue = list_new(hardware_command_size);
    events_startup();
    if (char* here = getcwd(nullptr, 0)) {
        start_directory = here;
        free(here);
    }
    change_to_executable_folder();
    for (char** entry = environ; entry && *entry; ++entry)
        ++state.environment_count;
    keyboard_startup();
    set_full_screen_action(full_screen_cycle);
    strings_init();
    static_area_init();
    clear_conventional_memory();
    strings_startup();
    build_command_line(argc, argv);
    take_time_base();
    seed_key_state();
    key_buffer_startup();
    screen_startup();
    devices_startup();
}

void runtime_main(int argc, char** argv, program_entry program) {
    if (const int code = window_host_preflight(argc, argv); code >= 0)
        platform::process_exit(code);
    runtime_prepare(argc, argv);
    program_routine = program;
    // Set before the program thread exists, so that its first screen change always waits
    // for the frame builder instead of racing a display loop that starts a moment later.
    frame_sync.display_loop_started.store(1, std::memory_order_release);
    start_worker<run_program>("program");
    start_worker<timer_thread>("timer");
    start_worker<display_loop>("display-loop");
    window_host_run(argc, argv);
}
