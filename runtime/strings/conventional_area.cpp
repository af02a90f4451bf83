// The conventional string area: 65,536 bytes of conventional memory from linear 0x500.
// String bytes grow upward from offset 256, 4-byte descriptors (16-bit length, 16-bit
// offset) of permanent strings grow downward from the top. The area never grows.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

#include <cstring>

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
