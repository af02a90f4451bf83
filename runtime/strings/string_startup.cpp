// Setting up the string arenas, lists and shared strings; test inspection of them.
#include "runtime/base/module_state.h"
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"
#include "runtime/testing/test_hooks.h"

#include <cstring>

// The shared state of all string files; strings_init releases and resets it, so every field here
// starts from its declared default after each init.
strings_state strings;
shared_strings_state shared_strings;

namespace {

// Allocates capacity + 1 zeroed slots so that slots 0 to capacity all exist, as string_list
// requires; for 65,535 that is 65,536 pointers. On failure strings_out_of_memory ends the process,
// so callers never see null.
runtime_string** new_slots(int32_t capacity, int32_t critical_code) {
    auto* slots = static_cast<runtime_string**>(
        strings_calloc(size_t(capacity) + 1, sizeof(runtime_string*)));
    if (!slots) strings_out_of_memory(critical_code);
    return slots;
}

// Runs first in strings_init, so a repeated init frees the previous buffers instead of leaking
// them; on the first run every pointer is still null, which std::free accepts.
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

// Copies the text's bytes without a terminator, taking the length from strlen; for the empty text
// the length is 0 and nothing is copied.
runtime_string* permanent_conventional(const char* text) {
    auto length = uint32_t(std::strlen(text));
    runtime_string* s = string_new_conventional(length, false);
    std::memcpy(s->data, text, length);
    return s;
}

} // namespace

void ensure_strings_initialised() {
    if (!strings.initialised) strings_init();
}

// The free stack starts with room for one block's worth of released records, and the first record
// block is zeroed with no previous block, so walking the blocks back stops there.
void strings_init() {
    release_everything();
    strings.free_capacity = records_per_block;
    strings.free_records =
        static_cast<runtime_string**>(strings_malloc(strings.free_capacity * sizeof(void*)));
    strings.current_block = static_cast<record_block*>(strings_calloc(1, sizeof(record_block)));
    // Both allocations are checked before the block is written to, since a null block would fault
    // on the next line.
    if (!strings.free_records || !strings.current_block)
        strings_out_of_memory(error_memory_string_records);
    strings.current_block->previous = nullptr;
    strings.pool_size = first_pool_size;
    // The pool is left uninitialised; only the list slots are zeroed.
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

// Runs strings_init again when start-up already happened, so a second start-up begins from empty
// state rather than adding to the old one.
void strings_startup() {
    if (!strings.initialised || strings.started) strings_init();
    // The area is cleared and both offsets set before the shared strings are made, because those
    // are the first conventional strings placed in it.
    std::memset(conventional_area(), 0, conventional_string_area_size);
    strings.conventional_used = conventional_first_offset;
    // Descriptors grow down from here, leaving the top conventional_reserved_top (8) bytes of the
    // area unused.
    strings.descriptor_offset = conventional_string_area_size - conventional_reserved_top;
    shared_strings.empty_string = permanent_conventional("");
    shared_strings.blank_string = permanent_conventional(" ");
    shared_strings.unknown_opcode_string = permanent_conventional("Unknown Opcode (  )");
    strings.started = true;
}

namespace {

string_arena_view view_of(const string_list& list, const uint8_t* start, size_t size, size_t used) {
    return string_arena_view{start, size, used, list.slots, list.count, list.capacity};
}

} // namespace

string_arena_view strings_test_main_pool() {
    return view_of(strings.main_list, strings.pool, strings.pool_size, strings.pool_used);
}

// The size given is descriptor_offset, so the view covers only the string-byte region below the
// descriptors.
string_arena_view strings_test_conventional_area() {
    return view_of(strings.conventional_list, conventional_area(), strings.descriptor_offset,
                   strings.conventional_used);
}

bool strings_test_is_dead_slot(const runtime_string* slot) { return slot == dead_slot(); }

int32_t strings_test_temporary_capacity() { return strings.temporary_capacity; }

// The index is not checked; it must lie between 0 and temporary_capacity.
const runtime_string* strings_test_temporary_slot(int32_t index) {
    return strings.temporaries[index];
}

size_t strings_test_free_records() { return strings.free_top; }

string_compaction_counts strings_test_compactions() {
    return {strings.pool_compactions, strings.conventional_compactions};
}
