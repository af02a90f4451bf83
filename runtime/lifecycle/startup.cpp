// Process start-up: every piece of runtime state in a fixed order, then the program, timer
// and display-loop threads, then the window host on the main thread.
#include "runtime/lifecycle/startup.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/core/command_requests.h"
#include "runtime/core/events.h"
#include "runtime/core/handle_list.h"
#include "runtime/core/time_base.h"
#include "runtime/core/timer_events.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/frames.h"
#include "runtime/display/hardware_images.h"
#include "runtime/display/presentation.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"
#include "runtime/strings/runtime_string.h"
#include "runtime/strings/static_area.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

startup_state startup;

namespace {

// Moves the process into the folder holding its executable; an unreadable path gives an empty
// folder and no change.
void change_to_executable_folder() {
    std::string folder = executable_folder(platform::executable_path());
    // Where the change fails, the working directory stays as inherited.
    if (!folder.empty()) platform::change_directory(folder);
}

// With no arguments the joined text is empty, so command_line holds an empty string rather than
// staying null.
void build_command_line(int argc, char** argv) {
    std::string joined = join_arguments(argc, argv);
    startup.command_line = string_new(0, false);
    string_assign(startup.command_line,
                  string_from_bytes(reinterpret_cast<const uint8_t*>(joined.data()),
                                    static_cast<int32_t>(joined.size())));
}

// Makes the held keys match the keyboard at start: modifiers and Scroll Lock that are down go
// through key_down, and Caps Lock and Num Lock are pressed when their toggle is on, since held
// means on for them.
void seed_key_state() {
    using platform::system_key;
    if (platform::key_state(system_key::scroll_lock) & platform::key_state_toggled)
        hold_key(key_scroll_lock_on);
    struct held_key {
        system_key key;
        int32_t code;
    };
    const held_key pressed[] = {
        {system_key::scroll_lock, key_scroll_lock},  {system_key::shift_left, key_shift_left},
        {system_key::shift_right, key_shift_right},  {system_key::control_left, key_ctrl_left},
        {system_key::control_right, key_ctrl_right}, {system_key::alt_left, key_alt_left},
        {system_key::alt_right, key_alt_right},
    };
    for (const held_key& k : pressed)
        if (platform::key_state(k.key) & platform::key_state_down) key_down(k.code);
    if (platform::key_state(system_key::caps_lock) & platform::key_state_toggled)
        key_down(key_caps_lock);
    if (platform::key_state(system_key::num_lock) & platform::key_state_toggled)
        key_down(key_num_lock);
    // Runs once after all the seeded presses, so it sees the complete set.
    update_keyboard_flags();
}

// The routine is a template argument so the lambda captures only the name; the thread is detached,
// so nothing waits for it.
template <void (*entry)()> void start_worker(const char* name) {
    std::thread([name] {
        platform::name_thread(name);
        platform::set_normal_priority();
        entry();
    }).detach();
}

// A global because start_worker takes a routine with no arguments; runtime_main sets it before the
// program worker starts.
program_entry program_routine = nullptr;
void run_program() { program_routine(); }

} // namespace

// Worked cases: /usr/bin/app gives /usr/bin, /app gives / since a cut at 0 keeps one character,
// C:app gives C:, and app comes back whole.
std::string executable_folder(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    if (cut == std::string::npos) return path;
    if (path[cut] == ':') return path.substr(0, cut + 1);
    // A program in the root folder runs there.
    return path.substr(0, cut == 0 ? 1 : cut);
}

// Argument 0, the program's name, is skipped: {prog, a, b} gives "a b", and argc 1 gives an empty
// string.
std::string join_arguments(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

// keyboard_startup empties the held keys before seed_key_state presses into them; seeding the
// other way round would be wiped.
void runtime_prepare(int argc, char** argv) {
    reset_state(startup);
    frames_startup();
    hardware_images.hardware_image_list =
        list_new_locked(static_cast<int32_t>(sizeof(hardware_image)));
    events_startup();
    // Read before the move to the executable's folder, so start_directory keeps the folder the
    // process was launched in.
    if (std::string here = platform::current_directory(); !here.empty()) start_directory = here;
    change_to_executable_folder();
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
}

// The backend is installed first because preflight and every platform call in start-up forward to
// it; a preflight code of 0 or more exits before any state is prepared.
void runtime_main(int argc, char** argv, program_entry program, const platform::backend& services) {
    platform::use_backend(services);
    if (const int code = platform::window_host_preflight(argc, argv); code >= 0)
        platform::process_exit(code);
    runtime_prepare(argc, argv);
    program_routine = program;
    // Set before the program thread exists, so that its first screen change always waits
    // for the frame builder instead of racing a display loop that starts a moment later.
    frame_sync.display_loop_started.store(1, std::memory_order_release);
    start_worker<run_program>("program");
    start_worker<timer_thread>("timer");
    start_worker<display_loop>("display-loop");
    platform::window_host_run(argc, argv);
}
