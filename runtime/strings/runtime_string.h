// Runtime strings: counted byte strings (no terminator) in two arenas, the main string
// pool and the conventional string area, with temporaries freed after each statement.
// Threads: program thread only (start-up creates its shared strings before it starts).
#pragma once

#include <cstddef>
#include <cstdint>

struct runtime_string {
    uint8_t* data;
    int32_t length;
    uint8_t in_conventional_memory;
    uint8_t* conventional_descriptor;
    uint16_t conventional_descriptor_offset;
    int32_t list_index;
    uint8_t temporary;
    int32_t temporary_index;
    uint8_t fixed_length;
    uint8_t read_only;
    void* field_link;
};

// Shared strings made at start-up, permanent strings of the conventional area. Set by
// strings_startup (main thread, before the program thread exists), cleared by strings_init;
// read-only in between.
struct shared_strings_state {
    runtime_string* empty_string = nullptr;
    runtime_string* blank_string = nullptr;
    // "Unknown Opcode (  )", for the processor-interrupt emulation.
    runtime_string* unknown_opcode_string = nullptr;
};
extern shared_strings_state shared_strings;

// Allocates the arenas, lists and record blocks (before start-up proper). Called again it
// starts over: every string handed out before is gone (tests use it for a clean state).
void strings_init();
// Start-up: reserves the top of the conventional descriptor stack and makes the shared
// strings. Called a second time it first starts over with strings_init.
void strings_startup();

runtime_string* string_new(uint32_t length, bool temporary);
runtime_string* string_new_conventional(uint32_t length, bool temporary);
runtime_string* string_from_text(const char* text);
runtime_string* string_from_bytes(const uint8_t* bytes, int32_t length);
runtime_string* string_new_fixed(uint8_t* address, int32_t length, bool temporary);
runtime_string* string_make_temporary(runtime_string* s);
runtime_string* string_assign(runtime_string* destination, runtime_string* source);
runtime_string* string_concat(runtime_string* left, runtime_string* right);
void string_free(runtime_string* s);
int32_t string_equal(const runtime_string* left, const runtime_string* right);
int32_t string_not_equal(const runtime_string* left, const runtime_string* right);

// Transforming functions: the left or right count bytes, upper or lower case (ASCII). A
// main-pool temporary operand is changed in place; any other operand is copied into a new
// temporary (and freed if it was a temporary). A negative count raises
// error_illegal_function_call.
runtime_string* string_left(runtime_string* s, int32_t count);
runtime_string* string_right(runtime_string* s, int32_t count);
runtime_string* string_upper(runtime_string* s);
runtime_string* string_lower(runtime_string* s);

// The conventional descriptor stack offset, saved on procedure entry and restored on exit.
int32_t conventional_descriptor_mark();
void conventional_descriptor_restore(int32_t mark);

// The temporary list's top, the mark compiled code saves on entry.
int32_t temporary_mark();
// Frees every temporary above mark and returns value unchanged.
int32_t free_temporaries(int32_t mark, int32_t value);
