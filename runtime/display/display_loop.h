// The display loop thread: paces passes of about 16 ms, builds a frame every second pass,
// keeps the BIOS tick count, follows the lock keys and ends the process.
// Threads: its own; the flags here are set by the keyboard callbacks (main thread) and the
// program thread.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> auto_display;             // 1: frames are built unasked
extern std::atomic<uint32_t> close_request;           // bit 0 close button, bit 1 stop key
extern std::atomic<int32_t> close_handled_by_program;
extern std::atomic<int32_t> exit_code;

[[noreturn]] void display_loop();
