/*
 * Defines the address-space image and clears it whole at start-up.
 */
#include "runtime/base/conventional_memory.h"

#include "runtime/base/zero_fill.h"

alignas(64) uint8_t conventional_memory[conventional_memory_size];

void clear_conventional_memory() { zero_fill(conventional_memory, sizeof conventional_memory); }
