// The statement boundary: compiled code reads hook_request after every statement and calls
// statement_hook with the line number only when it is set. Also the flags that stop,
// pause and end the program thread.
// Threads: the hook runs on the program thread; the flags are written by the keyboard
// callbacks (main thread), the display loop and the timer thread.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> hook_request;   // call the hook after this statement
extern std::atomic<uint8_t> program_paused; // bit 0: held by the pause key
extern std::atomic<uint8_t> exit_in_progress;
extern std::atomic<uint32_t> stopped_threads; // bit 0 program parked, bit 1 timer ended
extern std::atomic<uint8_t> stop_request;     // the program has finished
// A request to close: bit 0 the close button, bit 1 the stop key while the program handles
// closing itself (close_handled_by_program); the display loop ends the process on it.
extern std::atomic<uint32_t> close_request;
extern std::atomic<int32_t> close_handled_by_program;

// Holds the thread while paused, parks it when the process is ending, reports a pending
// error with line, else runs due events. Returns true when the statement just executed must
// be executed again (only a program error handler asks for that).
bool statement_hook(int32_t line);

// Marks the program thread stopped (bit 0 of stopped_threads) and sleeps until the display
// loop ends the process.
[[noreturn]] void park_program_thread();

// Checked by compiled code after every statement. Relaxed is enough here: a set request
// leads into statement_hook, whose own acquire loads see what the requester published.
inline bool hook_requested() { return hook_request.load(std::memory_order_relaxed) != 0; }
