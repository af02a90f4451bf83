// Creating, assigning, joining, transforming, comparing and freeing runtime strings, the
// temporaries' mark and free, and the shared strings of start-up.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

#include <cstring>

namespace {

// Backing for strings of length 0 made without bytes; never written.
const uint8_t no_bytes[1] = {0};

bool owns_bytes(const runtime_string* s) { return s->fixed_length == 0 && s->read_only == 0; }

// The arena of a string that owns its bytes (a read-only destination that is given bytes
// of its own gets them in the main pool).
bool conventional(const runtime_string* s) { return s->in_conventional_memory != 0; }
string_list& arena_list(const runtime_string* s) {
    return conventional(s) ? strings.conventional_list : strings.main_list;
}
uint8_t* arena_start(const runtime_string* s) {
    return conventional(s) ? conventional_area() : strings.pool;
}
size_t& arena_used(const runtime_string* s) {
    return conventional(s) ? strings.conventional_used : strings.pool_used;
}
size_t arena_limit(const runtime_string* s) {
    return conventional(s) ? strings.descriptor_offset : strings.pool_size;
}
void arena_compact(const runtime_string* s, size_t request) {
    if (conventional(s))
        conventional_compact(request);
    else
        pool_compact(request);
}

runtime_string* read_only_temporary(const uint8_t* bytes, int32_t length) {
    runtime_string* s = take_record();
    s->data = const_cast<uint8_t*>(bytes ? bytes : no_bytes);
    s->length = length;
    s->read_only = 1;
    temporary_push(s);
    return s;
}

// Moves the destination to the end of its arena with room for the source's bytes.
void relocate(runtime_string* destination, const runtime_string* source) {
    string_list& list = arena_list(destination);
    if (owns_bytes(destination)) list.slots[destination->list_index] = dead_slot();
    destination->read_only = 0;
    auto length = size_t(source->length);
    if (arena_used(destination) + length > arena_limit(destination))
        arena_compact(destination, length);
    list_append(list, destination);
    // Compaction may have moved the source's bytes: read them only now.
    uint8_t* at = arena_start(destination) + arena_used(destination);
    std::memmove(at, source->data, length);
    destination->data = at;
    destination->length = source->length;
    arena_used(destination) += length;
}

// Copies a longer source over an owning destination: in place when the room up to the next
// string (or the end of the arena) suffices, else by relocation.
void assign_longer(runtime_string* destination, const runtime_string* source) {
    string_list& list = arena_list(destination);
    uint8_t* start = arena_start(destination);
    size_t offset = size_t(destination->data - start);
    size_t end = offset + size_t(source->length);
    if (destination->list_index != list.count - 1) {
        int32_t next =
            list_next_live(list, destination->list_index, source->temporary ? source : nullptr);
        if (next >= 0) {
            if (size_t(list.slots[next]->data - start) >= end) {
                std::memmove(destination->data, source->data, size_t(source->length));
                destination->length = source->length;
            } else {
                relocate(destination, source);
            }
            return;
        }
        list.count = destination->list_index + 1;
    }
    if (end <= arena_limit(destination)) {
        std::memmove(destination->data, source->data, size_t(source->length));
        destination->length = source->length;
        arena_used(destination) = end;
        return;
    }
    relocate(destination, source);
}

// The destination takes over the bytes and list slot of a temporary of its own arena.
void take_over(runtime_string* destination, runtime_string* source) {
    string_list& list = arena_list(source);
    if (owns_bytes(destination)) list.slots[destination->list_index] = dead_slot();
    list.slots[source->list_index] = destination;
    destination->list_index = source->list_index;
    temporary_remove(source);
    destination->data = source->data;
    destination->length = source->length;
    destination->read_only = 0;
    release_record(source);
    conventional_store_descriptor(destination);
}

runtime_string* permanent_conventional(const char* text) {
    auto length = uint32_t(std::strlen(text));
    runtime_string* s = string_new_conventional(length, false);
    std::memcpy(s->data, text, length);
    return s;
}

// Transforming functions: results that are a modified copy of their operand reuse the
// operand itself when it is a main-pool temporary that owns its bytes.

// The bytes [offset, offset + length) of s as a string the caller may change.
runtime_string* transform_operand(runtime_string* s, int32_t offset, int32_t length) {
    if (s->temporary && !s->fixed_length && !s->read_only && !s->in_conventional_memory) {
        s->data += offset;
        s->length = length;
        return s;
    }
    runtime_string* result = string_new(uint32_t(length), true);
    // string_new may have compacted the pool: read the operand's data only now.
    std::memcpy(result->data, s->data + offset, size_t(length));
    if (s->temporary) string_free(s);
    return result;
}

runtime_string* part(runtime_string* s, int32_t count, bool from_right) {
    if (!s || s->length < 0) return s;
    if (count < 0) {
        raise_error(error_illegal_function_call);
        return s;
    }
    if (s->length == 0 || count >= s->length) return s;
    return transform_operand(s, from_right ? s->length - count : 0, count);
}

runtime_string* change_case(runtime_string* s, uint8_t first, uint8_t last, int shift) {
    if (!s || s->length <= 0) return s;
    runtime_string* result = transform_operand(s, 0, s->length);
    for (int32_t i = 0; i < result->length; ++i)
        if (result->data[i] >= first && result->data[i] <= last)
            result->data[i] = uint8_t(result->data[i] + shift);
    return result;
}

} // namespace

runtime_string* string_new(uint32_t length, bool temporary) {
    ensure_strings_initialised();
    // Lengths are signed 32-bit: a longer string cannot be held by any pool.
    if (length > uint32_t(INT32_MAX) - pool_slack) strings_out_of_memory(error_memory_main_pool);
    if (strings.pool_used + length + pool_slack > strings.pool_size)
        pool_compact(length + pool_slack);
    runtime_string* s = take_record();
    s->length = int32_t(length);
    s->data = strings.pool + strings.pool_used;
    strings.pool_used += length + pool_slack;
    list_append(strings.main_list, s);
    if (temporary) temporary_push(s);
    return s;
}

runtime_string* string_new_conventional(uint32_t length, bool temporary) {
    ensure_strings_initialised();
    // Compared as the room left: the sum could wrap where size_t has 32 bits.
    if (length > strings.descriptor_offset - strings.conventional_used)
        conventional_compact(length);
    runtime_string* s = take_record();
    s->data = conventional_area() + strings.conventional_used;
    s->length = int32_t(length);
    s->in_conventional_memory = 1;
    strings.conventional_used += length;
    list_append(strings.conventional_list, s);
    if (temporary)
        temporary_push(s);
    else
        conventional_push_descriptor(s, error_memory_conventional_descriptor);
    return s;
}

runtime_string* string_from_text(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > size_t(INT32_MAX)) length = size_t(INT32_MAX);
    return read_only_temporary(reinterpret_cast<const uint8_t*>(text), int32_t(length));
}

runtime_string* string_from_bytes(const uint8_t* bytes, int32_t length) {
    return read_only_temporary(bytes, bytes && length > 0 ? length : 0);
}

runtime_string* string_new_fixed(uint8_t* address, int32_t length, bool temporary) {
    runtime_string* s = take_record();
    bool usable = address != nullptr && length > 0;
    s->data = usable ? address : const_cast<uint8_t*>(no_bytes);
    s->length = usable ? length : 0;
    s->fixed_length = 1;
    s->in_conventional_memory = usable && in_conventional_area(address) ? 1 : 0;
    if (temporary)
        temporary_push(s);
    else if (s->in_conventional_memory)
        conventional_push_descriptor(s, error_memory_fixed_descriptor);
    return s;
}

runtime_string* string_assign(runtime_string* destination, runtime_string* source) {
    if (!destination || !source || destination == source || destination->length < 0 ||
        source->length < 0)
        return destination;
    if (destination->fixed_length) {
        int32_t copied =
            source->length < destination->length ? source->length : destination->length;
        std::memmove(destination->data, source->data, size_t(copied));
        std::memset(destination->data + copied, ' ', size_t(destination->length - copied));
    } else if (source->temporary && owns_bytes(source) &&
               source->in_conventional_memory == destination->in_conventional_memory) {
        take_over(destination, source);
        return destination;
    } else if (destination->read_only) {
        // Constant text is never written: the destination gets bytes of its own.
        relocate(destination, source);
    } else if (source->length <= destination->length) {
        std::memmove(destination->data, source->data, size_t(source->length));
        destination->length = source->length;
    } else {
        assign_longer(destination, source);
    }
    if (source->temporary) string_free(source);
    conventional_store_descriptor(destination);
    return destination;
}

runtime_string* string_concat(runtime_string* left, runtime_string* right) {
    if (!left || !right) return left ? left : right;
    if (right->length <= 0) return left;
    if (left->length <= 0) return right;
    int64_t total = int64_t{left->length} + right->length;
    runtime_string* s = string_new(uint32_t(total), true);
    // string_new may have compacted the pool: the operands' data is read only now.
    std::memcpy(s->data, left->data, size_t(left->length));
    std::memcpy(s->data + left->length, right->data, size_t(right->length));
    if (left->temporary) string_free(left);
    if (right != left && right->temporary) string_free(right);
    return s;
}

void string_free(runtime_string* s) {
    if (!s || s->length < 0) return;
    // No file record buffers exist to detach from.
    s->field_link = nullptr;
    temporary_remove(s);
    if (owns_bytes(s)) {
        if (conventional(s))
            conventional_release(s);
        else
            pool_release(s);
    }
    release_record(s);
}

int32_t string_equal(const runtime_string* left, const runtime_string* right) {
    int32_t left_length = left && left->length > 0 ? left->length : 0;
    int32_t right_length = right && right->length > 0 ? right->length : 0;
    if (left_length != right_length) return 0;
    if (left_length == 0) return -1;
    return std::memcmp(left->data, right->data, size_t(left_length)) == 0 ? -1 : 0;
}

int32_t string_not_equal(const runtime_string* left, const runtime_string* right) {
    return string_equal(left, right) ? 0 : -1;
}

runtime_string* string_left(runtime_string* s, int32_t count) { return part(s, count, false); }
runtime_string* string_right(runtime_string* s, int32_t count) { return part(s, count, true); }
runtime_string* string_upper(runtime_string* s) { return change_case(s, 'a', 'z', -32); }
runtime_string* string_lower(runtime_string* s) { return change_case(s, 'A', 'Z', 32); }

runtime_string* string_make_temporary(runtime_string* s) {
    if (s && s->length >= 0 && s->temporary_index == 0) {
        ensure_strings_initialised();
        temporary_push(s);
    }
    return s;
}

int32_t temporary_mark() {
    ensure_strings_initialised();
    return strings.temporary_top;
}

int32_t free_temporaries(int32_t mark, int32_t value) {
    if (mark < 1) mark = 1;
    while (strings.temporary_top > mark) {
        runtime_string* s = strings.temporaries[--strings.temporary_top];
        if (is_live(s)) string_free(s);
    }
    return value;
}

void strings_startup() {
    if (!strings.initialised || strings.started) strings_init();
    std::memset(conventional_area(), 0, conventional_string_area_size);
    strings.conventional_used = conventional_first_offset;
    strings.descriptor_offset = conventional_string_area_size - conventional_reserved_top;
    shared_strings.empty_string = permanent_conventional("");
    shared_strings.blank_string = permanent_conventional(" ");
    shared_strings.unknown_opcode_string = permanent_conventional("Unknown Opcode (  )");
    strings.started = true;
}
