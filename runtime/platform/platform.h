// The operating-system services the runtime uses, behind one small interface: a backend
// is a table of them (`backend`), filled by x11/ (the real desktop) or headless/ (tests,
// snapshots), and installed once, before any runtime thread starts, by the executable
// (runtime_main) or a test main (use_backend). Nothing probes for a backend or falls back
// to another. The free functions below forward to the installed backend; sleeping, thread
// names, the executable's path and the working directory are the same on both and are plain
// POSIX.
// Every function here may be called from any thread unless noted.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Message box buttons and styles, and the answers it gives back.
enum : uint32_t {
    box_ok = 0x0,
    box_yes_no = 0x4,
    box_system_modal = 0x1000,
};
enum : int {
    answer_failed = 0,
    answer_ok = 1,
    answer_yes = 6,
    answer_no = 7,
};

// Modal box with caption, text (lines split at '\n') and buttons; blocks the calling thread.
// Escape and the close button answer an OK box with OK and do nothing in a Yes/No box,
// which has no Cancel. A box that cannot be shown, or is destroyed by someone else,
// answers answer_failed.
int message_box(const char* text, const char* caption, uint32_t style);

// Sleeps; 0 ms yields the processor.
void sleep_ms(uint32_t ms);

// Gives the calling thread normal scheduling priority; POSIX threads start with it, so
// this does nothing.
void set_normal_priority();

// Names the calling thread for top -H and debuggers (at most 15 characters).
void name_thread(const char* name);

// Full path of the running executable, empty when it cannot be read.
std::string executable_path();

// The working directory, empty when it cannot be read.
std::string current_directory();
// Makes folder the working directory; false, with the directory unchanged, when it cannot.
bool change_directory(const std::string& folder);

// Keys whose state the runtime reads from the system.
enum class system_key {
    shift_left,
    shift_right,
    control_left,
    control_right,
    alt_left,
    alt_right,
    scroll_lock,
    caps_lock,
    num_lock,
};
// Bit 0: the key's toggle is on; bit 15: the key is down now.
int key_state(system_key key);
enum : int { key_state_toggled = 0x1, key_state_down = 0x8000 };
// Whether a lock key's toggle is on (false for other keys), as the system last reported it:
// cheap enough to ask many times a second, it never waits for the system.
bool lock_toggled(system_key key);

// Ends the process with the given status. Safe from any thread, also while the window
// library's event loop runs on the main thread: output is flushed, no exit handlers run.
[[noreturn]] void process_exit(int code);

// Milliseconds since the process started, from a steady clock.
int64_t millisecond_clock();

// One reading of the wall clock: whole seconds since the epoch and the milliseconds
// already past in the current second; ok is false when the clock could not be read.
struct wall_reading {
    bool ok;
    int64_t seconds;
    int32_t milliseconds;
};
wall_reading read_wall_clock();
// Milliseconds since local midnight of a whole second since the epoch, 0 if unknown.
int32_t local_time_of_day_ms(int64_t seconds);

// The window host: the window side of start-up, its presentation and its event loop.
// Before start-up, once: answers the command line's usage and version requests and checks
// that the host can work at all (the real window needs an X display), so that a failure is
// the last thing printed. Returns the exit code to end with now, or -1 to start.
int window_host_preflight(int argc, char** argv);
// Main thread, after start-up; never returns.
[[noreturn]] void window_host_run(int argc, char** argv);

// One backend's services. Every entry is set; the clock and process exit are the POSIX
// ones below on both backends, and a test may put its own clock in a copy.
struct backend {
    const char* name;
    int (*message_box)(const char* text, const char* caption, uint32_t style);
    int (*key_state)(system_key key);
    bool (*lock_toggled)(system_key key);
    int (*window_host_preflight)(int argc, char** argv);
    void (*window_host_run)(int argc, char** argv); // never returns
    int64_t (*millisecond_clock)();
    wall_reading (*read_wall_clock)();
    int32_t (*local_time_of_day_ms)(int64_t seconds);
    void (*process_exit)(int code); // never returns
};

// Installs the backend every function above forwards to. Before any runtime thread starts;
// the table must live for the process.
void use_backend(const backend& services);
// The installed backend; the process ends with a message when none is installed.
const backend& installed_backend();

// The POSIX services both backends put in their tables.
int64_t posix_millisecond_clock();
wall_reading posix_read_wall_clock();
int32_t posix_local_time_of_day_ms(int64_t seconds);
[[noreturn]] void posix_process_exit(int code);

} // namespace platform
