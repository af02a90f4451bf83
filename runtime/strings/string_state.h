// Internal state of the runtime strings, shared by the files that implement them: the
// record supply, the two arenas with their string lists, and the temporary list. The files
// stack, each calling only those below it: string_records.cpp (state, set-up, records and
// lists), string_arenas.cpp (the two arenas), string_operations.cpp (what the program calls).
// Threads: program thread only.
#pragma once

#include "runtime/base/conventional_memory.h"
#include "runtime/core/error.h"
#include "runtime/strings/runtime_string.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t records_per_block = 65536;
constexpr int32_t first_list_capacity = 65535;
constexpr size_t first_pool_size = 1048576;
constexpr size_t pool_slack = 32;
constexpr size_t conventional_first_offset = 256;
constexpr size_t conventional_reserved_top = 8;

// The mark a freed slot holds in the string lists and the temporary list.
inline runtime_string* dead_slot() { return reinterpret_cast<runtime_string*>(~std::uintptr_t{0}); }
inline bool is_live(const runtime_string* slot) { return slot != nullptr && slot != dead_slot(); }

// Slots 0 to capacity exist; slots below count are in use (live or dead).
struct string_list {
    runtime_string** slots = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t grow_error = 0; // critical code when the list cannot grow
};

struct record_block {
    record_block* previous;
    runtime_string records[records_per_block];
};

// Everything the string files share. Program thread only: start-up fills it on the main
// thread before the program thread exists, and strings_init resets it (tests too).
struct strings_state {
    bool initialised = false; // strings_init has run
    bool started = false;     // strings_startup has run

    // Record supply: the newest block of records, how many of it are handed out, and the
    // released records waiting for reuse.
    record_block* current_block = nullptr;
    int32_t block_used = 0;
    runtime_string** free_records = nullptr;
    size_t free_top = 0;
    size_t free_capacity = 0;

    // Main string pool: its bytes, size, bytes in use and its string list.
    uint8_t* pool = nullptr;
    size_t pool_size = 0;
    size_t pool_used = 0;
    string_list main_list{nullptr, 0, 0, error_memory_main_list};

    // Conventional string area: string bytes grow up from the start, descriptors down from
    // descriptor_offset.
    size_t conventional_used = conventional_first_offset;
    size_t descriptor_offset = conventional_string_area_size;
    string_list conventional_list{nullptr, 0, 0, error_memory_conventional_list};

    // Compactions of each arena since strings_init (tests read them).
    int32_t pool_compactions = 0;
    int32_t conventional_compactions = 0;

    // Temporary list: slot 0 unused, temporary_top the next free slot.
    runtime_string** temporaries = nullptr;
    int32_t temporary_top = 1;
    int32_t temporary_capacity = 0;
};
extern strings_state strings;

void ensure_strings_initialised();

// Record supply.
runtime_string* take_record();
void release_record(runtime_string* s);

// String lists (both arenas).
void list_append(string_list& list, runtime_string* s);
void list_compact(string_list& list);
// The first live slot after index, or -1.
int32_t list_next_live(const string_list& list, int32_t index, const runtime_string* skip);

// Main string pool.
void pool_compact(size_t request);
void pool_release(runtime_string* s);

// Conventional string area.
uint8_t* conventional_area();
void conventional_compact(size_t request);
void conventional_store_descriptor(runtime_string* s);
void conventional_push_descriptor(runtime_string* s, int32_t critical_code);
void conventional_release(runtime_string* s);
bool in_conventional_area(const uint8_t* address);

// Temporary list.
void temporary_push(runtime_string* s);
void temporary_remove(runtime_string* s);
