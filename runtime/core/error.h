// Runtime errors: raise_error records the first error of a statement; the statement hook
// reports it in a dialog with the line number. Critical errors end the process at once.
// Threads: raise_error runs on any thread, the report on the program thread; pending_error is
// read by every thread that calls a runtime operation.
#pragma once

#include <atomic>
#include <cstdint>

// Error codes the runtime raises. The ordinary ones are recorded for the statement hook; the
// critical ones end the process at once. Out of memory is critical where the failed allocation
// leaves nothing to go on with: each such site has its own code, shown as "Critical Error #"
// with the code less 500 (257 as #1).
enum : int32_t {
    error_illegal_function_call = 5,
    error_out_of_memory = 7,
    error_division_by_zero = 11, // critical
    error_memory_general = 257,  // timer table and device states
    error_invalid_handle = 258,
    // The memory-block errors: critical when the hook reports them.
    error_memory_block_first = 300,
    error_memory_block_last = 313,
    error_memory_numbered_first = 502,
    error_memory_image_table = 502,
    error_memory_free_index_stack = 503,
    error_memory_static_area = 504,
    error_memory_string_records = 508, // record blocks and the free record stack
    error_memory_conventional_list = 509,
    error_memory_main_list = 510,
    error_memory_temporary_list = 511,
    error_memory_main_pool = 512,
    error_memory_conventional_area = 513,       // still too full after compaction
    error_memory_conventional_descriptor = 514, // no room for a new string's descriptor
    error_memory_fixed_descriptor = 515,        // no room for a fixed string's descriptor
    error_memory_numbered_last = 518,
};

// The error waiting for the statement hook, and what the hook reports it with.
struct error_state {
    // Code of the raised, unreported error; 0 for none. Any thread may raise (first one
    // wins, compare-exchange); the hook on the program thread reports and clears it.
    // Release stores, acquire loads.
    std::atomic<uint32_t> pending_error{0};
    // Line number shown with the error; program thread only (the statement hook sets it).
    uint32_t error_line = 0;
    // A program-defined error handler, called by the statement hook instead of the dialog
    // (none in this program). pending_error is already 0 when it runs. It answers 1 to
    // execute the failing statement again, 0 to continue with the next one. Program thread
    // only.
    int32_t (*program_error_handler)(uint32_t code, uint32_t line) = nullptr;
};
extern error_state errors;

// Whether an error is pending: runtime operations do nothing while one is. Acquire, so that
// what the raising thread published before is seen.
inline bool error_pending() { return errors.pending_error.load(std::memory_order_acquire) != 0; }

// Records code (or error_illegal_function_call for codes below 1) unless an error is already
// pending; returns the code now pending. Critical codes show their box and end the process
// with exit code 0.
int32_t raise_error(int32_t code);

// Shows "Out of memory" and the like for a critical code and ends the process (exit code 0).
// Safe from any thread; nothing else is told and nothing is closed.
[[noreturn]] void critical_error(int32_t code);
// The box critical_error shows before it ends the process (OK, system-modal). A code that is
// not in the critical table shows its ordinary message under "Critical Error".
void show_critical_error_box(int32_t code);

// Diagnostic boxes captioned "Alert" with an OK button.
void alert_box(const char* text);
void alert_number_box(int32_t n);

// Makes arithmetic faults raise error_division_by_zero (critical: the process ends). SIGFPE
// handlers are process-wide on Linux; the program thread installs it. The first call starts a
// small reporter thread: the handler itself only wakes it, as a signal handler may not show a
// box.
void install_arithmetic_fault_handler();
