// Process start-up: prepares all runtime state in a fixed order, starts the program, timer
// and display-loop threads, then hands the main thread to the window host.
// Threads: main thread; the state here is written before the workers start.
#pragma once

#include <cstdint>

struct runtime_string;

extern runtime_string* command_line;
extern int32_t clock_start_ms;
extern int32_t midnight_offset_ms;
extern int32_t framebuffer_available;
extern int32_t window_created;

// Milliseconds of wall time since the process started (steady clock).
int64_t millisecond_clock();

// The program thread's routine: the compiled program.
using program_entry = void (*)();

// Runs start-up and never returns.
[[noreturn]] void runtime_main(int argc, char** argv, program_entry program);
