// The temporary list: strings made by expressions, freed by free_temporaries after each
// statement. Slot 0 is never used and never holds the dead mark, so trimming stops there.
#include "runtime/strings/string_state.h"
#include "runtime/strings/strings_memory.h"

#include <cstring>

void temporary_push(runtime_string* s) {
    // Growth waits until top passes capacity, since slot capacity itself still exists; then
    // capacity doubles, 65,535 becoming 131,070, and only the new slots are zeroed.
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
    // Marking the slot dead and then trimming trailing dead slots lets the top fall back, but
    // never below slot 1.
    strings.temporaries[s->temporary_index] = dead_slot();
    s->temporary_index = 0;
    s->temporary = 0;
    while (strings.temporary_top > 1 &&
           strings.temporaries[strings.temporary_top - 1] == dead_slot())
        --strings.temporary_top;
}

runtime_string* string_make_temporary(runtime_string* s) {
    // Released records (length -1) and strings already on the list are left alone, so a string is
    // pushed at most once.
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

// Pops every slot above mark and frees only the live ones; a mark below 1 is clamped so slot 0
// survives. The value is passed through unchanged.
int32_t free_temporaries(int32_t mark, int32_t value) {
    if (mark < 1) mark = 1;
    while (strings.temporary_top > mark) {
        runtime_string* s = strings.temporaries[--strings.temporary_top];
        if (is_live(s)) string_free(s);
    }
    return value;
}
