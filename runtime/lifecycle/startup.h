// Process start-up: prepares all runtime state in a fixed order, starts the program, timer
// and display-loop threads, then hands the main thread to the window host.
// Threads: main thread; the state here is written before the workers start.
#pragma once

#include "runtime/platform/platform.h"

#include <cstdint>
#include <string>

struct runtime_string;
// What start-up prepares for the rest of the process. runtime_prepare resets it and fills
// it on the main thread before the other threads exist.
struct startup_state {
    // Arguments 1 to the last, joined with single blanks; read-only once start-up is done
    // (the program thread may replace it, chained starts).
    runtime_string* command_line = nullptr;
};
extern startup_state startup;

// The folder of an executable path: cut at the last '\\', '/' or ':' (a colon stays); a
// path without any of them is returned whole.
std::string executable_folder(const std::string& path);
// Arguments 1 to argc - 1 joined with single blanks.
std::string join_arguments(int argc, char** argv);

// The program thread's routine: the compiled program.
using program_entry = void (*)();

// Start-up up to the threads: lists, event presets, working directory, strings, command
// line, time base, key seeding, key buffer, screen.
void runtime_prepare(int argc, char** argv);

// Installs the backend, lets its window host answer the command line and check its display
// first, then runs start-up, starts the threads and the window host; never returns.
[[noreturn]] void runtime_main(int argc, char** argv, program_entry program,
                               const platform::backend& services);
