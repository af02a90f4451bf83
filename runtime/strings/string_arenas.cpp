// The two string arenas and how each compacts, grows and gives back room. The main string
// pool: one growable block, each new string followed by 32 bytes of slack so that it can
// grow in place; compaction closes gaps and grows the block when needed. The conventional
// string area: 65,536 bytes of conventional memory from linear 0x500. String bytes grow
// upward from offset 256, 4-byte descriptors (16-bit length, 16-bit offset) of permanent
// strings grow downward from the top. The area never grows.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"
#include "runtime/testing/test_hooks.h"

#include <cstring>

void pool_compact(size_t request) {
    string_list& list = strings.main_list;
    uint8_t* destination = strings.pool;
    ++strings.pool_compactions;
    for (int32_t i = 0; i < list.count; ++i) {
        runtime_string* s = list.slots[i];
        if (!is_live(s)) continue;
        // Gaps of up to 32 bytes are not worth a move.
        if (s->data > destination + pool_slack) {
            if (s->length > 0) std::memmove(destination, s->data, size_t(s->length));
            s->data = destination;
        }
        destination = s->data + s->length;
        strings.pool_used = size_t(destination - strings.pool);
    }
    if (request + 2 * strings.pool_used + pool_slack < strings.pool_size) return;
    if (request > SIZE_MAX / 4 || strings.pool_size > SIZE_MAX / 4)
        strings_out_of_memory(error_memory_main_pool);
    size_t size = request + 2 * strings.pool_size;
    auto old_start = std::uintptr_t(strings.pool);
    auto* grown = static_cast<uint8_t*>(strings_realloc(strings.pool, size));
    if (!grown) strings_out_of_memory(error_memory_main_pool);
    strings.pool = grown;
    strings.pool_size = size;
    for (int32_t i = 0; i < list.count; ++i)
        if (is_live(list.slots[i]))
            list.slots[i]->data = grown + (std::uintptr_t(list.slots[i]->data) - old_start);
}

void pool_release(runtime_string* s) {
    string_list& list = strings.main_list;
    list.slots[s->list_index] = dead_slot();
    while (list.count > 0 && list.slots[list.count - 1] == dead_slot())
        --list.count;
    if (list.count == 0) {
        strings.pool_used = 0;
        return;
    }
    runtime_string* last = list.slots[list.count - 1];
    size_t end = size_t(last->data - strings.pool) + size_t(last->length) + pool_slack;
    strings.pool_used = end < strings.pool_size ? end : strings.pool_size;
}

uint8_t* conventional_area() { return conventional_memory + conventional_string_area_start; }

bool in_conventional_area(const uint8_t* address) {
    auto at = std::uintptr_t(address);
    auto start = std::uintptr_t(conventional_area());
    return at >= start && at < start + conventional_string_area_size;
}

void conventional_store_descriptor(runtime_string* s) {
    if (!s->conventional_descriptor) return;
    auto length = uint16_t(s->length);
    auto offset = uint16_t(s->data - conventional_area());
    uint8_t* d = s->conventional_descriptor;
    d[0] = uint8_t(length);
    d[1] = uint8_t(length >> 8);
    d[2] = uint8_t(offset);
    d[3] = uint8_t(offset >> 8);
}

void conventional_push_descriptor(runtime_string* s, int32_t critical_code) {
    // Freed strings leave used high: reclaim their room before giving up on a descriptor.
    if (strings.descriptor_offset < strings.conventional_used + 4) conventional_compact(0);
    if (strings.descriptor_offset < strings.conventional_used + 4)
        strings_out_of_memory(critical_code);
    strings.descriptor_offset -= 4;
    s->conventional_descriptor = conventional_area() + strings.descriptor_offset;
    s->conventional_descriptor_offset = uint16_t(strings.descriptor_offset);
    conventional_store_descriptor(s);
}

void conventional_compact(size_t request) {
    string_list& list = strings.conventional_list;
    // Packing starts at offset 256 so that the first 256 bytes of the area stay free.
    uint8_t* destination = conventional_area() + conventional_first_offset;
    ++strings.conventional_compactions;
    for (int32_t i = 0; i < list.count; ++i) {
        runtime_string* s = list.slots[i];
        if (!is_live(s)) continue;
        if (s->data != destination) {
            if (s->length > 0) std::memmove(destination, s->data, size_t(s->length));
            s->data = destination;
            conventional_store_descriptor(s);
        }
        destination += s->length;
    }
    strings.conventional_used = size_t(destination - conventional_area());
    if (request > strings.descriptor_offset ||
        strings.conventional_used > strings.descriptor_offset - request)
        strings_out_of_memory(error_memory_conventional_area);
}

void conventional_release(runtime_string* s) {
    string_list& list = strings.conventional_list;
    list.slots[s->list_index] = dead_slot();
    if (s->list_index == list.count - 1) --list.count;
}

int32_t conventional_descriptor_mark() {
    ensure_strings_initialised();
    return int32_t(strings.descriptor_offset);
}

void conventional_descriptor_restore(int32_t mark) {
    // Only descriptors taken since the mark are given back; a mark below the current stack
    // would hand out space that holds strings.
    if (mark >= int32_t(strings.descriptor_offset) &&
        mark <= int32_t(conventional_string_area_size))
        strings.descriptor_offset = size_t(mark);
}

namespace {

string_arena_view view_of(const string_list& list, const uint8_t* start, size_t size, size_t used) {
    return string_arena_view{start, size, used, list.slots, list.count, list.capacity};
}

} // namespace

string_arena_view strings_test_main_pool() {
    return view_of(strings.main_list, strings.pool, strings.pool_size, strings.pool_used);
}

string_arena_view strings_test_conventional_area() {
    return view_of(strings.conventional_list, conventional_area(), strings.descriptor_offset,
                   strings.conventional_used);
}

string_compaction_counts strings_test_compactions() {
    return {strings.pool_compactions, strings.conventional_compactions};
}
