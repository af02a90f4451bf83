// The runtime's heap allocations for strings, handle lists and screens. They go through here
// so that one countdown can make a chosen allocation fail, driving each allocation site into
// its failure path in turn (armed only by tests, see runtime/testing/test_hooks.h).
// Threads: any; the countdown is atomic.
#pragma once

#include <cstddef>

void* runtime_malloc(size_t bytes);
void* runtime_calloc(size_t count, size_t size);
void* runtime_realloc(void* block, size_t bytes);
