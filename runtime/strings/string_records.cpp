// The bookkeeping under both arenas: the strings' state and its set-up, the record supply,
// the string lists and the temporary list. Nothing here calls the arenas or the string
// operations; they call in here.
#include "runtime/base/module_state.h"
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"
#include "runtime/testing/test_hooks.h"

#include <cstring>

strings_state strings;
shared_strings_state shared_strings;

namespace {

runtime_string** new_slots(int32_t capacity, int32_t critical_code) {
    auto* slots = static_cast<runtime_string**>(
        strings_calloc(size_t(capacity) + 1, sizeof(runtime_string*)));
    if (!slots) strings_out_of_memory(critical_code);
    return slots;
}

void release_record_blocks() {
    while (strings.current_block) {
        record_block* previous = strings.current_block->previous;
        strings_release_memory(strings.current_block);
        strings.current_block = previous;
    }
    strings.block_used = 0;
}

void release_everything() {
    release_record_blocks();
    strings_release_memory(strings.free_records);
    strings_release_memory(strings.pool);
    strings_release_memory(strings.main_list.slots);
    strings_release_memory(strings.conventional_list.slots);
    strings_release_memory(strings.temporaries);
    reset_state(strings);
    reset_state(shared_strings);
}

} // namespace

void ensure_strings_initialised() {
    if (!strings.initialised) strings_init();
}

void strings_init() {
    release_everything();
    strings.free_capacity = records_per_block;
    strings.free_records =
        static_cast<runtime_string**>(strings_malloc(strings.free_capacity * sizeof(void*)));
    strings.current_block = static_cast<record_block*>(strings_calloc(1, sizeof(record_block)));
    if (!strings.free_records || !strings.current_block)
        strings_out_of_memory(error_memory_string_records);
    strings.current_block->previous = nullptr;
    strings.pool_size = first_pool_size;
    strings.pool = static_cast<uint8_t*>(strings_malloc(strings.pool_size));
    if (!strings.pool) strings_out_of_memory(error_memory_main_pool);
    strings.main_list.slots = new_slots(first_list_capacity, error_memory_main_list);
    strings.main_list.capacity = first_list_capacity;
    strings.conventional_list.slots =
        new_slots(first_list_capacity, error_memory_conventional_list);
    strings.conventional_list.capacity = first_list_capacity;
    strings.temporaries = new_slots(first_list_capacity, error_memory_temporary_list);
    strings.temporary_capacity = first_list_capacity;
    strings.initialised = true;
}

// Record supply: runtime_string records carved from blocks of 65,536 zeroed records and
// recycled through the descriptor free stack.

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

// The string lists beside both arenas: record references in address order, freed slots
// holding the dead mark.

void list_compact(string_list& list) {
    int32_t live = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        runtime_string* s = list.slots[i];
        if (!is_live(s)) continue;
        list.slots[live] = s;
        s->list_index = live;
        ++live;
    }
    list.count = live;
    if (live < list.capacity / 2) return;
    int64_t capacity = int64_t{list.capacity} * 2;
    if (capacity > INT32_MAX - 1) strings_out_of_memory(list.grow_error);
    auto* grown = static_cast<runtime_string**>(
        strings_realloc(list.slots, size_t(capacity + 1) * sizeof(runtime_string*)));
    if (!grown) strings_out_of_memory(list.grow_error);
    list.slots = grown;
    list.capacity = int32_t(capacity);
}

void list_append(string_list& list, runtime_string* s) {
    if (list.count > list.capacity) list_compact(list);
    list.slots[list.count] = s;
    s->list_index = list.count;
    ++list.count;
}

int32_t list_next_live(const string_list& list, int32_t index, const runtime_string* skip) {
    for (int32_t i = index + 1; i < list.count; ++i)
        if (is_live(list.slots[i]) && list.slots[i] != skip) return i;
    return -1;
}

// The temporary list: strings made by expressions, freed by free_temporaries after each
// statement. Slot 0 is never used and never holds the dead mark, so trimming stops there.

void temporary_push(runtime_string* s) {
    if (strings.temporary_top > strings.temporary_capacity) {
        int64_t capacity = int64_t{strings.temporary_capacity} * 2;
        if (capacity > INT32_MAX - 1) strings_out_of_memory(error_memory_temporary_list);
        auto* grown = static_cast<runtime_string**>(
            strings_realloc(strings.temporaries, size_t(capacity + 1) * sizeof(runtime_string*)));
        if (!grown) strings_out_of_memory(error_memory_temporary_list);
        std::memset(grown + strings.temporary_capacity + 1, 0,
                    size_t(capacity - strings.temporary_capacity) * sizeof(runtime_string*));
        strings.temporaries = grown;
        strings.temporary_capacity = int32_t(capacity);
    }
    strings.temporaries[strings.temporary_top] = s;
    s->temporary_index = strings.temporary_top;
    s->temporary = 1;
    ++strings.temporary_top;
}

void temporary_remove(runtime_string* s) {
    if (s->temporary_index == 0) return;
    strings.temporaries[s->temporary_index] = dead_slot();
    s->temporary_index = 0;
    s->temporary = 0;
    while (strings.temporary_top > 1 &&
           strings.temporaries[strings.temporary_top - 1] == dead_slot())
        --strings.temporary_top;
}

bool strings_test_is_dead_slot(const runtime_string* slot) { return slot == dead_slot(); }

const runtime_string* strings_test_temporary_slot(int32_t index) {
    return strings.temporaries[index];
}

size_t strings_test_free_records() { return strings.free_top; }
