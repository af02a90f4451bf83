// Test helpers for runtime strings: a fresh string state per test and the structural
// invariants of both arenas, their lists and the temporary list.
#pragma once

#include "runtime/base/conventional_memory.h"
#include "runtime/strings/runtime_string.h"
#include "runtime/testing/test_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

inline std::string bytes_of(const runtime_string* s) {
    return s->length > 0 ? std::string(reinterpret_cast<const char*>(s->data), size_t(s->length))
                         : std::string();
}

inline runtime_string* main_string(const std::string& text, bool temporary) {
    runtime_string* s = string_new(uint32_t(text.size()), temporary);
    if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
    return s;
}

inline runtime_string* conventional_string(const std::string& text, bool temporary) {
    runtime_string* s = string_new_conventional(uint32_t(text.size()), temporary);
    if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
    return s;
}

inline uint8_t* conventional_area_start() {
    return conventional_memory + conventional_string_area_start;
}

// The 16-bit length and offset a conventional descriptor holds.
struct descriptor_fields {
    uint16_t length;
    uint16_t offset;
};
inline descriptor_fields descriptor_of(const runtime_string* s) {
    const uint8_t* d = s->conventional_descriptor;
    return {uint16_t(d[0] | d[1] << 8), uint16_t(d[2] | d[3] << 8)};
}

// Checks one arena: slots name their strings, slot order is address order, bytes lie
// within the arena and below used. Returns the live strings.
inline std::set<const runtime_string*> check_arena(const string_arena_view& arena,
                                                   bool conventional) {
    std::set<const runtime_string*> live;
    EXPECT_LE(arena.used, arena.size);
    EXPECT_LE(arena.count, arena.capacity + 1);
    const uint8_t* previous_end = arena.start;
    for (int32_t i = 0; i < arena.count; ++i) {
        const runtime_string* s = arena.slots[i];
        EXPECT_NE(s, nullptr) << "slot " << i;
        if (!s || strings_test_is_dead_slot(s)) continue;
        EXPECT_TRUE(live.insert(s).second) << "string in two slots, slot " << i;
        EXPECT_EQ(s->list_index, i);
        EXPECT_EQ(s->in_conventional_memory, conventional ? 1 : 0);
        EXPECT_FALSE(s->fixed_length || s->read_only);
        EXPECT_GE(s->length, 0);
        EXPECT_GE(s->data, previous_end) << "slot " << i << " out of address order";
        previous_end = s->data + s->length;
        EXPECT_LE(size_t(previous_end - arena.start), arena.used) << "slot " << i;
        if (conventional && s->conventional_descriptor) {
            descriptor_fields d = descriptor_of(s);
            EXPECT_EQ(d.length, uint16_t(s->length));
            EXPECT_EQ(d.offset, uint16_t(s->data - arena.start));
            EXPECT_EQ(s->conventional_descriptor, arena.start + s->conventional_descriptor_offset);
        }
    }
    return live;
}

// Checks the temporary list: live slots name their strings, the top is trimmed. Returns
// the live temporaries.
inline std::set<const runtime_string*> check_temporaries() {
    std::set<const runtime_string*> live;
    int32_t top = temporary_mark();
    EXPECT_GE(top, 1);
    EXPECT_FALSE(strings_test_is_dead_slot(strings_test_temporary_slot(0)));
    for (int32_t i = 1; i < top; ++i) {
        const runtime_string* s = strings_test_temporary_slot(i);
        if (strings_test_is_dead_slot(s)) continue;
        EXPECT_NE(s, nullptr) << "temporary slot " << i;
        if (!s) continue;
        EXPECT_TRUE(live.insert(s).second);
        EXPECT_EQ(s->temporary_index, i);
        EXPECT_EQ(s->temporary, 1);
    }
    if (top > 1) {
        EXPECT_FALSE(strings_test_is_dead_slot(strings_test_temporary_slot(top - 1)));
    }
    return live;
}

class strings_test : public ::testing::Test {
  protected:
    void SetUp() override { strings_startup(); }
};
