/*
 * Defines the conventional memory buffer and a call zeroing all of it.
 */
#include "runtime/strings/conventional_memory.h"

#include <cstring>

alignas(64) uint8_t conventional_memory[conventional_memory_size];

void clear_conventional_memory() { std::memset(conventional_memory, 0, sizeof conventional_memory); }
