// Allocation and out-of-memory reporting shared by the string arenas, the record supply and
// the static area. Every allocation of these modules goes through here, so that exhaustion
// always ends in its critical error.
// Threads: program thread only (start-up before the program thread exists).
#pragma once

#include "runtime/core/error.h"

#include <cstddef>
#include <cstdint>

void* strings_malloc(size_t bytes);
void* strings_calloc(size_t count, size_t size);
void* strings_realloc(void* block, size_t bytes);
void strings_release_memory(void* block);

// Reports exhaustion with its critical code (error_memory_static_area and the other
// error_memory_* codes of the strings) and ends the process.
[[noreturn]] void strings_out_of_memory(int32_t code);
