// Runtime strings: counted byte strings (no terminator) in two arenas, the main string
// pool and the conventional string area, with temporaries freed after each statement.
// Threads: program thread only (start-up creates its shared strings before it starts).
#pragma once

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

// Shared strings made at start-up.
extern runtime_string* empty_string;
extern runtime_string* blank_string;

// Allocates the arenas, lists and record blocks (before start-up proper).
void strings_init();
// Start-up: reserves the top of the conventional descriptor stack and makes the shared strings.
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

// The temporary list's top, the mark compiled code saves on entry.
int32_t temporary_mark();
// Frees every temporary above mark and returns value unchanged.
int32_t free_temporaries(int32_t mark, int32_t value);
