// The string lists beside both arenas: record references in address order, freed slots
// holding the dead mark.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

// Moves live slots down in order and renumbers list_index. The slot array doubles only if the live
// slots still fill half its capacity: capacity 100 with 60 live grows to 200, with 40 live it
// stays. It then holds capacity + 1 slots.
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
    // Compaction starts only once count passes capacity, so the array needs capacity + 1 slots.
    if (list.count > list.capacity) list_compact(list);
    list.slots[list.count] = s;
    s->list_index = list.count;
    ++list.count;
}

// Returns the first live slot after index that is not skip, or -1 if there is none.
int32_t list_next_live(const string_list& list, int32_t index, const runtime_string* skip) {
    for (int32_t i = index + 1; i < list.count; ++i)
        if (is_live(list.slots[i]) && list.slots[i] != skip) return i;
    return -1;
}
