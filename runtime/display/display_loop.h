// The display loop thread: paces passes of about 16 ms, builds a frame every second pass,
// keeps the BIOS tick count, follows the lock keys and ends the process.
// Threads: its own; the program thread writes end_prompt_waiting.
#pragma once

#include <atomic>
#include <cstdint>

// What the display loop shares with the other threads. Never reset in the program: every
// field starts at its initialiser.
struct display_loop_state {
    // 1 once the program has printed the end prompt and discarded older keys; set by the
    // program end (program thread), read by the headless window host to know which frame
    // shows the prompt; release/acquire.
    std::atomic<int32_t> end_prompt_waiting{0};
};
extern display_loop_state display_flags;

[[noreturn]] void display_loop();

// One pass of the loop; the toggle starts at 0. Returns true when the process must end
// (the caller then runs display_exit_sequence).
struct display_pass_state {
    int32_t pass_toggle = 0;
};
bool display_loop_pass(display_pass_state* state);

// Stops the program and timer threads and ends the process with status 0.
[[noreturn]] void display_exit_sequence();

// BIOS timer ticks since local midnight at now_ms of millisecond_clock: 18.2 per second,
// wrapping to 0 at midnight.
uint64_t bios_ticks_at(int64_t now_ms, int32_t start_ms, int32_t midnight_ms);
// Stores the low three bytes of the current tick count at 0x46C to 0x46E.
void bios_clock_upkeep();

// The keyboard operations lock-key sync uses; tests substitute their own.
struct lock_key_operations {
    int32_t (*is_held)(int32_t code);
    void (*hold)(int32_t code);
    void (*release)(int32_t code);
    void (*down)(int32_t code);
    void (*up)(int32_t code);
    void (*update_flags)();
};
extern const lock_key_operations runtime_lock_keys;
// Brings the runtime's Scroll, Caps and Num Lock states in line with the system's, under
// keyboard_lock.
void lock_key_sync(const lock_key_operations& keys);
