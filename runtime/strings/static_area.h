// The static area: a bump allocator for the program's variables. Blocks are never moved
// or freed while the program runs, so an address handed out stays valid for the life of
// the process.
// Threads: program thread only (start-up before the program thread exists).
#pragma once

#include <cstddef>
#include <cstdint>

// Allocates the first 1 MiB block (start-up). Called again it starts over: earlier blocks
// are released, so only tests do that.
void static_area_init();
// Returns n bytes of uninitialised, never-moving storage; memory exhaustion is the
// critical error_memory_static_area.
uint8_t* static_alloc(size_t n);
// Returns the allocation point to a saved mark (procedure exit).
void static_restore(uint8_t* mark);
// Current allocation point, the mark static_restore takes.
uint8_t* static_mark();
