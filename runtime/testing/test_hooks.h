// Test support: fault injection, state resets and views of runtime internals for invariant
// checks. The program never calls these; they live here, apart from the runtime's own
// interfaces, so that production headers declare only what the program uses.
// Threads: as the module each one reaches into (see its header).
#pragma once

#include <cstddef>
#include <cstdint>

struct runtime_string;
struct handle_list;

// Allocation countdown over every runtime_malloc, runtime_calloc and runtime_realloc (the
// strings, the handle lists and the screens): the nth allocation from now fails, 1 being the
// next one, and only that one. 0 turns the countdown off. Drive a run with n = 1, 2, ...
// until allocation_failure_made() stays false: then every allocation site has failed once.
void fail_allocation_number(int64_t n);
bool allocation_failure_made();
int64_t allocations_counted(); // since the countdown was set

// Strings: one arena and its string list. For the conventional area, size is the descriptor
// stack offset (the limit of string bytes).
struct string_arena_view {
    const uint8_t* start;
    size_t size;
    size_t used;
    runtime_string* const* slots;
    int32_t count;
    int32_t capacity;
};
string_arena_view strings_test_main_pool();
string_arena_view strings_test_conventional_area();
bool strings_test_is_dead_slot(const runtime_string* slot);
const runtime_string* strings_test_temporary_slot(int32_t index);
// Released records waiting for reuse.
size_t strings_test_free_records();
// Compactions of each arena since strings_init.
struct string_compaction_counts {
    int32_t main_pool;
    int32_t conventional_area;
};
string_compaction_counts strings_test_compactions();
// Called with the code just before a critical string error ends the process.
void strings_test_set_critical_observer(void (*observer)(int32_t code));

// The static area: size and limit of the current block.
size_t static_test_block_size();
uint8_t* static_test_limit();

// Handle lists: item blocks allocated so far, and releasing a list with all its storage
// (lists otherwise live for the process).
int32_t list_test_block_count(const handle_list* list);
void list_test_delete(handle_list* list);

// The key adaptation: forgets every remembered press.
void adapted_keys_reset();
