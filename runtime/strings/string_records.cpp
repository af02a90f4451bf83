// Record supply: runtime_string records carved from blocks of 65,536 zeroed records and
// recycled through the descriptor free stack.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

#include <cstring>

runtime_string* take_record() {
    ensure_strings_initialised();
    if (strings.free_top > 0) {
        runtime_string* s = strings.free_records[--strings.free_top];
        *s = runtime_string{};
        return s;
    }
    if (!strings.current_block || strings.block_used == records_per_block) {
        // The free stack shares the record supply's code: both hand out records.
        auto* block = static_cast<record_block*>(strings_calloc(1, sizeof(record_block)));
        if (!block) strings_out_of_memory(error_memory_string_records);
        block->previous = strings.current_block;
        strings.current_block = block;
        strings.block_used = 0;
    }
    return &strings.current_block->records[strings.block_used++];
}

void release_record(runtime_string* s) {
    if (strings.free_top == strings.free_capacity) {
        size_t capacity = strings.free_capacity * 2;
        auto* grown = static_cast<runtime_string**>(
            strings_realloc(strings.free_records, capacity * sizeof(runtime_string*)));
        if (!grown) strings_out_of_memory(error_memory_string_records);
        strings.free_records = grown;
        strings.free_capacity = capacity;
    }
    // A released record reads as length -1 until it is handed out again, so that a second
    // free of the same record is recognised and ignored.
    s->data = nullptr;
    s->length = -1;
    strings.free_records[strings.free_top++] = s;
}

void release_record_blocks() {
    while (strings.current_block) {
        record_block* previous = strings.current_block->previous;
        strings_release_memory(strings.current_block);
        strings.current_block = previous;
    }
    strings.block_used = 0;
}
