// The flags that stop, pause and end the program thread, and hook_request, which compiled
// code reads after every statement to know that statement_hook (statement_hook.h) must run.
// Threads: the flags are written by key_down and the window message hook (window thread),
// the display loop, the timer thread and the program thread; park_program_thread runs on
// the program thread.
#pragma once

#include "runtime/base/hold.h"

#include <atomic>
#include <cstdint>

// Bits of stopped_threads: each thread that must be out of the way before the process
// ends sets its own.
enum : uint32_t {
    stopped_program_parked = 1, // the program thread parked
    stopped_timer_ended = 2,    // the timer thread returned
};
// Bit of program_paused: held by the pause key.
enum : uint8_t { paused_by_pause_key = 1 };
// Bit of close_request: the window's close button.
enum : uint32_t { close_by_window = 1 };

// The flags between the program thread and the threads that stop, pause and end it. Every
// field is atomic: it is written on one thread and read on another, with release stores and
// acquire loads unless a field says otherwise.
struct program_flags_state {
    // Set by whoever wants the hook run after this statement (raise_error, key traps and
    // pause on the main thread, the timer thread); cleared by the hook. Compiled code reads
    // it relaxed (hook_requested).
    std::atomic<int32_t> hook_request{0};
    // paused_by_pause_key: held by the pause key. key_down (window thread) sets and clears
    // it; the hook waits while it is set.
    std::atomic<uint8_t> program_paused{0};
    // The process is ending. Set once by the display loop before it ends the process; the
    // program thread parks and the timer thread returns when they see it.
    std::atomic<uint8_t> exit_in_progress{0};
    // stopped_program_parked | stopped_timer_ended, each set by its own thread through
    // note_stopped; the display loop waits for both before it ends the process.
    std::atomic<uint32_t> stopped_threads{0};
    // The program has finished or the stop key was pressed: set by the program thread or
    // key_down; the display loop reads it.
    std::atomic<uint8_t> stop_request{0};
    // A request to close: close_by_window, set by the window message hook on the window
    // thread. The display loop ends the process on it.
    std::atomic<uint32_t> close_request{0};
};
extern program_flags_state program_flags;

// Tests: the start values, stored field by field with atomic stores. Program threads that
// earlier tests parked keep reading exit_in_progress, so the flags are never rebuilt under
// them; chosen over the generic reset_state by overload resolution.
void reset_state(program_flags_state& state);

// Sets a bit of stopped_threads and wakes the display loop's wait for them.
void note_stopped(uint32_t bit);

// Waits until both bits of stopped_threads are set (display loop).
void wait_for_stopped_threads();

// Marks the program thread stopped (stopped_program_parked) and sleeps until the display
// loop ends the process.
[[noreturn]] void park_program_thread();

// The program thread's wait for a hold it has requested (hold.h). Once the process is ending
// no grant will come, so the thread parks instead; returns when granted, or at once when
// worker_running is given and reads 0.
void hold_wait_or_park(hold_word& hold, const std::atomic<int32_t>* worker_running);

// Checked by compiled code after every statement. Relaxed is enough here: a set request
// leads into statement_hook, whose own acquire loads see what the requester published.
inline bool hook_requested() {
    return program_flags.hook_request.load(std::memory_order_relaxed) != 0;
}

// The pause key holds the program (program_paused).
inline bool paused_by_key() {
    return (program_flags.program_paused.load(std::memory_order_acquire) & paused_by_pause_key) !=
           0;
}

// The display loop has begun to end the process (exit_in_progress).
inline bool exiting() {
    return program_flags.exit_in_progress.load(std::memory_order_acquire) != 0;
}
