// The main string pool: one growable block, each new string followed by 32 bytes of slack
// so that it can grow in place; compaction closes gaps and grows the block when needed.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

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
