/*
 * Exercises the runtime string layer through its public calls and the test hooks that expose the
 * main pool, the conventional area and the temporary list. The strings_test fixture calls
 * strings_startup before each test. Each test therefore begins with an empty main pool, a
 * conventional area holding only the three shared strings, and a temporary mark of 1. Strings are
 * built with the main_string and conventional_string helpers and then allocated, freed, compacted,
 * grown, assigned, joined, compared and transformed. Most tests end with expect_consistent, which
 * rechecks the structure of both arenas and the temporary list.
 */
#include "runtime/core/error.h"
#include "runtime/strings/runtime_string.h"
#include "tests/strings/string_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the main pool without descriptors, the conventional area with them, then the temporary
// list. All checks use EXPECT, so a test keeps running after an inconsistency and reports every
// broken invariant.
void expect_consistent() {
    check_arena(strings_test_main_pool(), false);
    check_arena(strings_test_conventional_area(), true);
    check_temporaries();
}

using startup = strings_test;

// Each shared string's descriptor sits 4 bytes below the previous one: 65524, 65520, 65516. After
// startup the descriptor mark rests on the lowest of them, 65516, and temporary slot 0 stays
// unused, so the mark is 1.
TEST_F(startup, shared_strings_are_permanent_conventional_strings_with_descriptors) {
    struct shared {
        runtime_string* s;
        const char* text;
        uint16_t descriptor_offset;
    };
    // The top 8 bytes are reserved, the shared strings take the next descriptors down.
    for (const shared& c :
         {shared{shared_strings.empty_string, "", 65524},
          shared{shared_strings.blank_string, " ", 65520},
          shared{shared_strings.unknown_opcode_string, "Unknown Opcode (  )", 65516}}) {
        ASSERT_NE(c.s, nullptr) << c.text;
        EXPECT_EQ(bytes_of(c.s), c.text);
        EXPECT_EQ(c.s->in_conventional_memory, 1);
        EXPECT_EQ(c.s->temporary, 0);
        EXPECT_EQ(c.s->conventional_descriptor_offset, c.descriptor_offset);
        // Shared string bytes start at offset 256 or later within the area.
        EXPECT_GE(c.s->data - conventional_area_start(), 256);
    }
    for (int i = 65528; i < 65536; ++i)
        EXPECT_EQ(conventional_area_start()[i], 0) << i;
    EXPECT_EQ(conventional_descriptor_mark(), 65516);
    EXPECT_EQ(temporary_mark(), 1);
    expect_consistent();
}

// A second strings_startup drops every main-pool string and every temporary. It rebuilds the
// conventional area with only the three shared strings, which still read back correctly.
TEST_F(startup, starting_again_gives_a_clean_state) {
    main_string("left behind", false);
    main_string("and a temporary", true);
    conventional_string("conventional", false);
    strings_startup();
    EXPECT_EQ(strings_test_main_pool().count, 0);
    EXPECT_EQ(strings_test_main_pool().used, 0u);
    EXPECT_EQ(strings_test_conventional_area().count, 3);
    EXPECT_EQ(temporary_mark(), 1);
    EXPECT_EQ(bytes_of(shared_strings.blank_string), " ");
    expect_consistent();
}

using temporaries = strings_test;

// Wrapped text and bytes stay at the caller's address and never enter the main pool, so its count
// stays 0. A null pointer or a negative length gives length 0, but data is still not null. Freeing
// from mark 1 releases all five wrappers.
TEST_F(temporaries, text_and_bytes_make_read_only_temporaries_without_copying) {
    static const char text[] = "hello";
    static const uint8_t bytes[] = {1, 0, 2};
    struct made {
        runtime_string* s;
        const void* data;
        int32_t length;
    };
    for (const made& m :
         {made{string_from_text(text), text, 5}, made{string_from_bytes(bytes, 3), bytes, 3},
          made{string_from_text(nullptr), nullptr, 0},
          made{string_from_bytes(nullptr, 4), nullptr, 0},
          made{string_from_bytes(bytes, -7), nullptr, 0}}) {
        EXPECT_EQ(m.s->read_only, 1);
        EXPECT_EQ(m.s->temporary, 1);
        EXPECT_EQ(m.s->length, m.length);
        EXPECT_NE(m.s->data, nullptr);
        // The empty cases are only required to have non-null data, not any particular address.
        if (m.data) {
            EXPECT_EQ(m.s->data, m.data);
        }
    }
    EXPECT_EQ(strings_test_main_pool().count, 0);
    free_temporaries(1, 0);
    EXPECT_EQ(temporary_mark(), 1);
}

// free_temporaries hands back its second argument unchanged (1234, then -1), whatever it frees. A
// mark at or above the current top leaves the list and the kept string as they are.
TEST_F(temporaries, free_with_a_mark_at_or_above_the_top_frees_nothing) {
    runtime_string* kept = string_from_text("kept");
    int32_t top = temporary_mark();
    for (int32_t mark : {top, top + 1, top + 100}) {
        EXPECT_EQ(free_temporaries(mark, 1234), 1234);
        EXPECT_EQ(temporary_mark(), top);
        EXPECT_EQ(kept->temporary, 1);
    }
    // A mark below slot 1 never reaches the unused slot 0.
    EXPECT_EQ(free_temporaries(-5, -1), -1);
    // The negative mark frees everything down to slot 1, so the top falls back to 1.
    EXPECT_EQ(temporary_mark(), 1);
}

// Six temporaries fill slots 1 to 6, so the top is 7. Freeing slot 6 trims the top to 6. Freeing
// slot 4 leaves a hole, so the top stays 6. Freeing slot 5 then trims past both free slots 5 and
// 4, and the top becomes 4.
TEST_F(temporaries, out_of_order_frees_trim_the_top_below_both) {
    std::vector<runtime_string*> made;
    for (int i = 1; i <= 6; ++i)
        made.push_back(main_string(std::string(size_t(i), 'x'), true));
    ASSERT_EQ(made[4]->temporary_index, 5);
    ASSERT_EQ(made[5]->temporary_index, 6);
    string_free(made[5]);
    EXPECT_EQ(temporary_mark(), 6);
    string_free(made[3]); // slot 4: a hole below the top
    EXPECT_EQ(temporary_mark(), 6);
    string_free(made[4]);
    EXPECT_EQ(temporary_mark(), 4) << "slots 4 to 6 are all free";
    expect_consistent();
}

// The outer temporary lies below the mark and survives. The inner temporary and the wrapped
// literal lie above it, so exactly two records are released, and a released record shows length
// -1.
TEST_F(temporaries, free_temporaries_frees_only_above_the_mark) {
    runtime_string* outer = main_string("outer", true);
    int32_t mark = temporary_mark();
    runtime_string* inner = main_string("inner", true);
    string_from_text("literal");
    size_t released = strings_test_free_records();
    EXPECT_EQ(free_temporaries(mark, -1), -1);
    EXPECT_EQ(temporary_mark(), mark);
    EXPECT_EQ(strings_test_free_records(), released + 2);
    EXPECT_EQ(inner->length, -1) << "released record";
    EXPECT_EQ(bytes_of(outer), "outer");
    expect_consistent();
}

// string_make_temporary puts a non-temporary string on the temporary list and returns it. A second
// call does not add it again, so only slot 1 is used and the mark is 2. Freeing from mark 1 then
// removes the string from the main pool as well.
TEST_F(temporaries, making_a_procedure_result_temporary_once) {
    runtime_string* local = main_string("result", false);
    EXPECT_EQ(string_make_temporary(local), local);
    EXPECT_EQ(string_make_temporary(local), local) << "already on the list";
    EXPECT_EQ(temporary_mark(), 2);
    free_temporaries(1, 0);
    EXPECT_EQ(strings_test_main_pool().count, 0);
}

using main_pool = strings_test;

// Each main-pool string reserves its length plus 32 bytes of slack: 42 + 52 + 62 = 156. Freeing
// the middle string b changes nothing. Freeing the last string c skips the freed b and lowers used
// to the end of a plus its slack, which is 10 + 32 = 42.
TEST_F(main_pool, freeing_the_last_string_lowers_used_to_the_previous_end_plus_slack) {
    runtime_string* a = main_string(std::string(10, 'a'), false);
    runtime_string* b = main_string(std::string(20, 'b'), false);
    runtime_string* c = main_string(std::string(30, 'c'), false);
    EXPECT_EQ(strings_test_main_pool().used, size_t(10 + 32 + 20 + 32 + 30 + 32));
    string_free(b); // not the last: used stays
    EXPECT_EQ(strings_test_main_pool().used, size_t(10 + 32 + 20 + 32 + 30 + 32));
    string_free(c);
    EXPECT_EQ(strings_test_main_pool().used, size_t(10 + 32));
    EXPECT_EQ(strings_test_main_pool().count, 1);
    string_free(a);
    EXPECT_EQ(strings_test_main_pool().used, 0u);
    EXPECT_EQ(strings_test_main_pool().count, 0);
}

// The second free of a releases no record. The next two allocations are distinct, so a's record
// was not handed out twice.
TEST_F(main_pool, freeing_twice_is_ignored) {
    runtime_string* a = main_string("a", false);
    runtime_string* b = main_string("b", false);
    string_free(a);
    size_t released = strings_test_free_records();
    string_free(a);
    EXPECT_EQ(strings_test_free_records(), released);
    runtime_string* c = main_string("c", false);
    runtime_string* d = main_string("d", false);
    EXPECT_NE(c, d);
    EXPECT_EQ(bytes_of(b), "b");
    expect_consistent();
}

// Layout before the frees: a at 0 (5 + 32 gives 37), x at 37, gap at 71, b at 203, then filler,
// then tail. This leaves exactly 32 bytes free. The 64-byte trigger needs 96 bytes, so the pool
// compacts instead of growing. The 32-byte gap after a is kept. Larger gaps close to zero, with no
// slack restored: b moves to 39, tail to 45 and trigger to 49.
TEST_F(main_pool, compaction_closes_gaps_above_32_bytes_and_keeps_contents) {
    runtime_string* a = main_string("first", false); // at 0
    runtime_string* x = main_string("xx", false);    // at 37: 32 bytes above a's end
    runtime_string* gap = main_string(std::string(100, 'g'), false);
    runtime_string* b = main_string("second", false);
    size_t room = strings_test_main_pool().size - strings_test_main_pool().used;
    // The filler takes room minus 100 bytes plus its 32 of slack. That leaves 68 bytes: 36 for
    // tail ("tail" plus slack) and 32 spare.
    runtime_string* filler = string_new(uint32_t(room - 32 - 36 - 32), false);
    runtime_string* tail = main_string("tail", false);
    ASSERT_EQ(strings_test_main_pool().used, strings_test_main_pool().size - 32);
    string_free(gap);
    string_free(filler);
    const uint8_t* start = strings_test_main_pool().start;
    runtime_string* trigger = main_string(std::string(64, 't'), false);
    ASSERT_EQ(strings_test_main_pool().start, start) << "room enough after compaction";
    struct placed {
        runtime_string* s;
        const char* text;
        ptrdiff_t offset;
    };
    for (const placed& p : {placed{a, "first", 0}, placed{x, "xx", 37}, placed{b, "second", 39},
                            placed{tail, "tail", 45}}) {
        EXPECT_EQ(p.s->data - start, p.offset) << p.text;
        EXPECT_EQ(bytes_of(p.s), p.text);
    }
    EXPECT_EQ(trigger->data - start, 49);
    EXPECT_EQ(bytes_of(trigger), std::string(64, 't'));
    EXPECT_EQ(strings_test_main_pool().used, size_t(49 + 64 + 32));
    expect_consistent();
}

// A string as large as the whole old pool cannot fit, so the pool grows. All 50 earlier strings
// must still read back their own text through their data pointers afterwards.
TEST_F(main_pool, growth_rebases_every_live_string) {
    std::vector<runtime_string*> kept;
    for (int i = 0; i < 50; ++i)
        kept.push_back(main_string("value " + std::to_string(i), false));
    size_t old_size = strings_test_main_pool().size;
    runtime_string* huge = string_new(uint32_t(old_size), true);
    EXPECT_GT(strings_test_main_pool().size, old_size);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(bytes_of(kept[size_t(i)]), "value " + std::to_string(i));
    EXPECT_EQ(huge->length, int32_t(old_size));
    expect_consistent();
}

// One list-compaction scenario: which arena to use, how densely strings stay live, and whether the
// list should double in capacity.
struct list_compaction_case {
    bool conventional;
    int keep_every;
    bool grows;
};

// Fills a string list to its capacity with every keep_every-th string live, so that the
// next string compacts the list (and grows it when at least half is live).
TEST_F(main_pool, a_full_list_is_compacted_in_order_and_grows_when_half_live) {
    // One test runs four scenarios, so strings_startup is called again at the top of each to begin
    // from a fresh state.
    for (const list_compaction_case& c :
         {list_compaction_case{false, 2, true}, list_compaction_case{false, 4, false},
          list_compaction_case{true, 2, true}, list_compaction_case{true, 4, false}}) {
        SCOPED_TRACE(std::string(c.conventional ? "conventional" : "main") + " keep 1 in " +
                     std::to_string(c.keep_every));
        strings_startup();
        auto view = c.conventional ? strings_test_conventional_area : strings_test_main_pool;
        // Conventional strings stay empty: 65,536 of them must fit in the area.
        auto text_of = [&](int i) { return c.conventional ? std::string() : std::to_string(i); };
        auto make = [&](int i) {
            return c.conventional ? conventional_string(text_of(i), true)
                                  : main_string(text_of(i), false);
        };
        // The capacity is read before filling, because the compaction under test may double it.
        int32_t capacity = view().capacity;
        std::vector<runtime_string*> made;
        // The list holds capacity + 1 entries before the next string forces a compaction.
        while (view().count <= capacity)
            made.push_back(make(int(made.size())));
        std::vector<std::pair<runtime_string*, int>> kept;
        for (size_t k = 0; k < made.size(); ++k) {
            // The last string is always kept. Freeing it could trim the list, and then the count
            // would no longer be capacity + 1.
            if (k % size_t(c.keep_every) == 0 || k + 1 == made.size())
                kept.push_back({made[k], int(k)});
            else
                string_free(made[k]);
        }
        ASSERT_EQ(view().count, capacity + 1);
        int i = int(made.size());
        runtime_string* next = make(i);
        // Keeping 1 in 2 leaves about half the slots live, which doubles the capacity. Keeping 1
        // in 4 leaves the capacity unchanged.
        EXPECT_EQ(view().capacity, c.grows ? capacity * 2 : capacity);
        // The new string takes the last slot, after the survivors were packed in order.
        EXPECT_EQ(next->list_index, view().count - 1);
        EXPECT_LT(view().count, capacity / 2 + 10) << "dead slots dropped";
        check_arena(view(), c.conventional);
        // Strings moved to new slots must still free their own slot.
        for (size_t k = 0; k < kept.size(); k += 3) {
            EXPECT_EQ(bytes_of(kept[k].first), text_of(kept[k].second));
            string_free(kept[k].first);
        }
        // After a failure the remaining scenarios are skipped, so one broken case does not bury
        // the log in follow-on failures.
        if (::testing::Test::HasFailure()) return;
        expect_consistent();
    }
}

using conventional_area = strings_test;

// A permanent conventional string takes a 4-byte descriptor just below the mark. A temporary one
// takes none. Conventional strings have no slack, so "tmp" starts right where the 3 bytes of "var"
// end. Restoring the mark releases the descriptor, and a request to restore below the current mark
// is ignored.
TEST_F(conventional_area, permanent_strings_get_descriptors_temporaries_do_not) {
    int32_t mark = conventional_descriptor_mark();
    runtime_string* variable = conventional_string("var", false);
    runtime_string* temporary = conventional_string("tmp", true);
    EXPECT_NE(variable->conventional_descriptor, nullptr);
    EXPECT_EQ(variable->conventional_descriptor_offset, mark - 4);
    EXPECT_EQ(temporary->conventional_descriptor, nullptr);
    EXPECT_EQ(temporary->data, variable->data + 3) << "no slack in the conventional area";
    EXPECT_EQ(conventional_descriptor_mark(), mark - 4);
    conventional_descriptor_restore(mark);
    EXPECT_EQ(conventional_descriptor_mark(), mark);
    conventional_descriptor_restore(mark - 100); // would hand out space in use
    EXPECT_EQ(conventional_descriptor_mark(), mark);
    expect_consistent();
}

// Freeing strings 1 and 3 leaves used unchanged. The oversized request compacts the area, packing
// every live string from offset 256. The empty string sits at 256 and the blank at 256. The
// 19-byte unknown-opcode string follows at 257, then strings 0 and 2. The fill therefore lands at
// 256 + 1 + 19 + 2000 = 2276.
TEST_F(conventional_area, freeing_keeps_used_until_compaction_packs_from_offset_256) {
    std::vector<runtime_string*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(conventional_string(std::string(1000, char('a' + i)), false));
    size_t used = strings_test_conventional_area().used;
    string_free(made[1]);
    string_free(made[3]);
    EXPECT_EQ(strings_test_conventional_area().used, used);
    // Asking for more than is left forces a compaction.
    size_t left = strings_test_conventional_area().size - used;
    runtime_string* fill = string_new_conventional(uint32_t(left + 1), true);
    EXPECT_EQ(bytes_of(made[0]), std::string(1000, 'a'));
    EXPECT_EQ(bytes_of(made[2]), std::string(1000, 'c'));
    EXPECT_EQ(bytes_of(shared_strings.blank_string), " ");
    EXPECT_EQ(bytes_of(shared_strings.unknown_opcode_string), "Unknown Opcode (  )");
    EXPECT_EQ(shared_strings.empty_string->data - conventional_area_start(), 256);
    EXPECT_EQ(fill->data - conventional_area_start(), 256 + 1 + 19 + 2000);
    expect_consistent();
}

// A fixed string whose bytes lie inside the conventional area gets a descriptor with its length 8
// and its offset 40 from the area start. Bytes outside the area get no descriptor. Passing true as
// the last argument also gets none.
TEST_F(conventional_area, fixed_strings_inside_the_area_get_a_descriptor) {
    uint8_t* inside = conventional_area_start() + 40;
    runtime_string* fixed = string_new_fixed(inside, 8, false);
    EXPECT_EQ(fixed->in_conventional_memory, 1);
    ASSERT_NE(fixed->conventional_descriptor, nullptr);
    EXPECT_EQ(descriptor_of(fixed).length, 8);
    EXPECT_EQ(descriptor_of(fixed).offset, 40);
    uint8_t outside[8] = {};
    EXPECT_EQ(string_new_fixed(outside, 8, false)->conventional_descriptor, nullptr);
    EXPECT_EQ(string_new_fixed(inside, 8, true)->conventional_descriptor, nullptr);
}

using assignment = strings_test;

// One fixed-length assignment case: the source text and the four bytes the destination must then
// hold.
struct fixed_case {
    const char* source;
    const char* expected;
};

// The 4-byte fixed string sits between two guard bytes. A short source is padded with blanks, a
// long one is cut to four bytes, and an empty source gives four blanks. The wrapped source is a
// temporary, so the assignment frees it.
TEST_F(assignment, fixed_length_destination_pads_with_blanks_or_truncates) {
    for (const fixed_case& c : {fixed_case{"ab", "ab  "}, fixed_case{"abcdef", "abcd"},
                                fixed_case{"wxyz", "wxyz"}, fixed_case{"", "    "}}) {
        uint8_t memory[6] = {'#', '#', '#', '#', '#', '#'};
        runtime_string* fixed = string_new_fixed(memory + 1, 4, false);
        runtime_string* source = string_from_text(c.source);
        EXPECT_EQ(string_assign(fixed, source), fixed);
        EXPECT_EQ(bytes_of(fixed), c.expected) << c.source;
        EXPECT_EQ(memory[0], '#');
        EXPECT_EQ(memory[5], '#') << "nothing written past the fixed string";
        EXPECT_EQ(source->length, -1) << "temporary source freed";
    }
    expect_consistent();
}

// When the temporary lives in the same arena, the variable takes over its bytes and its list slot.
// It stays non-temporary, one record is released, and the temporary list loses its top entry. In
// the conventional arena, the variable's descriptor is updated to point at the taken-over bytes.
TEST_F(assignment, a_temporary_of_the_same_arena_is_taken_over) {
    for (bool conventional : {false, true}) {
        auto make = conventional ? conventional_string : main_string;
        runtime_string* variable = make("old value", false);
        runtime_string* temporary = make("new and longer value", true);
        uint8_t* bytes = temporary->data;
        int32_t slot = temporary->list_index;
        size_t released = strings_test_free_records();
        int32_t top = temporary_mark();
        EXPECT_EQ(string_assign(variable, temporary), variable);
        EXPECT_EQ(variable->data, bytes) << "no bytes moved";
        EXPECT_EQ(variable->list_index, slot);
        EXPECT_EQ(variable->temporary, 0);
        EXPECT_EQ(strings_test_free_records(), released + 1) << "temporary's record released";
        EXPECT_EQ(temporary_mark(), top - 1);
        EXPECT_EQ(bytes_of(variable), "new and longer value");
        if (conventional) {
            EXPECT_EQ(descriptor_of(variable).offset, bytes - conventional_area_start());
        }
        expect_consistent();
    }
}

// The temporary lives in the main pool and the variable in the conventional area, so the bytes are
// copied. The descriptor length becomes 18. The temporary is freed, emptying the main pool and
// returning the mark to 1.
TEST_F(assignment, a_temporary_of_the_other_arena_is_copied_and_freed) {
    runtime_string* variable = conventional_string("v", false);
    runtime_string* temporary = main_string("from the main pool", true);
    string_assign(variable, temporary);
    EXPECT_EQ(bytes_of(variable), "from the main pool");
    EXPECT_EQ(variable->in_conventional_memory, 1);
    EXPECT_EQ(descriptor_of(variable).length, 18);
    EXPECT_EQ(strings_test_main_pool().count, 0);
    EXPECT_EQ(temporary_mark(), 1);
    expect_consistent();
}

// "abc" is the last main-pool string, so used is 3 + 32 = 35. Growing to 35 bytes fits within the
// slack. Growing to 100 extends used to exactly 100, with no new slack added. Shrinking to 10
// leaves used at 100. The data pointer never moves.
TEST_F(assignment, the_last_string_grows_in_place_without_new_slack) {
    runtime_string* variable = main_string("abc", false);
    uint8_t* data = variable->data;
    for (size_t length : {35u, 100u, 10u}) {
        std::string text(length, char('a' + length % 26));
        string_assign(variable, string_from_text(text.c_str()));
        EXPECT_EQ(bytes_of(variable), text);
        EXPECT_EQ(variable->data, data);
        if (length > 35) {
            EXPECT_EQ(strings_test_main_pool().used, length);
        }
    }
    EXPECT_EQ(strings_test_main_pool().used, 100u) << "shrinking keeps used";
    expect_consistent();
}

// "ab" sits at 0 and "cd" at 34, so first can grow in place to at most 34 bytes.
TEST_F(assignment, a_string_grows_in_place_only_up_to_the_next_live_string) {
    runtime_string* first = main_string("ab", false);
    runtime_string* second = main_string("cd", false);
    uint8_t* data = first->data;
    runtime_string* source = main_string(std::string(34, 's'), false);
    string_assign(first, source); // room: 2 + 32 slack
    EXPECT_EQ(first->data, data);
    runtime_string* source2 = main_string(std::string(35, 't'), false);
    string_assign(first, source2); // one byte too many: relocated to the end
    EXPECT_NE(first->data, data);
    // A relocated string moves to the last list slot, so slot order keeps matching address order.
    EXPECT_EQ(first->list_index, strings_test_main_pool().count - 1);
    EXPECT_EQ(bytes_of(first), std::string(35, 't'));
    EXPECT_EQ(bytes_of(second), "cd");
    expect_consistent();
}

// Assigning a string to itself returns it unchanged. Even a temporary is not freed.
TEST_F(assignment, assigning_a_string_to_itself_changes_nothing) {
    runtime_string* variable = main_string("same", false);
    runtime_string* temporary = main_string("temp", true);
    EXPECT_EQ(string_assign(variable, variable), variable);
    EXPECT_EQ(string_assign(temporary, temporary), temporary);
    EXPECT_EQ(bytes_of(variable), "same");
    EXPECT_EQ(bytes_of(temporary), "temp");
    expect_consistent();
}

// The destination wraps constant text. Assignment must give it bytes of its own and clear
// read_only, leaving the constant untouched.
TEST_F(assignment, a_read_only_destination_gets_bytes_of_its_own) {
    static const char constant[] = "constant";
    runtime_string* literal = string_from_text(constant);
    string_assign(literal, main_string("a much longer replacement", false));
    EXPECT_STREQ(constant, "constant");
    EXPECT_EQ(literal->read_only, 0);
    EXPECT_EQ(bytes_of(literal), "a much longer replacement");
    expect_consistent();
}

using concatenation = strings_test;

// When one operand is empty, the other operand itself is returned: no new string, and the empty
// temporary is not freed. When both are empty, the left operand is returned.
TEST_F(concatenation, an_empty_operand_returns_the_other_operand_itself) {
    runtime_string* variable = main_string("var", false);
    runtime_string* empty_variable = main_string("", false);
    runtime_string* empty_temporary = string_from_text("");
    struct join_case {
        runtime_string* left;
        runtime_string* right;
        runtime_string* result;
    };
    for (const join_case& c :
         {join_case{variable, empty_temporary, variable},
          join_case{variable, shared_strings.empty_string, variable},
          join_case{empty_variable, variable, variable},
          join_case{empty_temporary, variable, variable},
          join_case{shared_strings.empty_string, empty_temporary, shared_strings.empty_string}}) {
        EXPECT_EQ(string_concat(c.left, c.right), c.result);
        EXPECT_EQ(empty_temporary->temporary, 1) << "not freed";
    }
    EXPECT_EQ(variable->temporary, 0);
    expect_consistent();
}

// Joining a variable with a temporary makes a new temporary and frees the temporary operand.
// Joining joined with itself frees it only once, so only twice remains on the temporary list.
TEST_F(concatenation, joins_into_a_new_temporary_and_frees_temporary_operands) {
    runtime_string* variable = main_string("var", false);
    runtime_string* temporary = main_string("-tmp", true);
    runtime_string* joined = string_concat(variable, temporary);
    EXPECT_EQ(bytes_of(joined), "var-tmp");
    EXPECT_EQ(joined->temporary, 1);
    EXPECT_EQ(bytes_of(variable), "var");
    EXPECT_EQ(temporary->length, -1);
    runtime_string* twice = string_concat(joined, joined);
    EXPECT_EQ(bytes_of(twice), "var-tmpvar-tmp");
    std::set<const runtime_string*> live = check_temporaries();
    EXPECT_EQ(live, std::set<const runtime_string*>{twice}) << "operand freed once";
    expect_consistent();
}

// One comparison case, where equal is -1 for equal strings and 0 for unequal ones.
struct compare_case {
    std::string left;
    std::string right;
    int32_t equal;
};

// The operands come from different arenas. Different lengths compare unequal before any byte is
// read. Embedded NUL and 0xFF bytes compare as plain bytes. Neither call frees a temporary
// operand.
TEST_F(strings_test, equal_and_not_equal_compare_length_then_bytes) {
    for (const compare_case& c :
         {compare_case{"a", "ab", 0}, compare_case{"", "", -1}, compare_case{"ab", "ab", -1},
          compare_case{"ab", "ac", 0}, compare_case{std::string("a\0b", 3), "a", 0},
          compare_case{std::string("a\0b", 3), std::string("a\0c", 3), 0},
          compare_case{std::string("\xff", 1), std::string("\xff", 1), -1}}) {
        runtime_string* left = main_string(c.left, true);
        runtime_string* right = conventional_string(c.right, true);
        EXPECT_EQ(string_equal(left, right), c.equal) << c.left << " / " << c.right;
        EXPECT_EQ(string_not_equal(left, right), c.equal ? 0 : -1);
        EXPECT_EQ(left->temporary, 1) << "comparison frees nothing";
    }
}

using transforming = strings_test;

// A main-pool temporary is changed in place. left(9) keeps "Hello, Wo". right(5) then moves data
// forward by 9 - 5 = 4 to "o, Wo", and the case changes rewrite those same bytes.
TEST_F(transforming, a_main_pool_temporary_is_changed_in_place) {
    runtime_string* temporary = main_string("Hello, World", true);
    uint8_t* data = temporary->data;
    EXPECT_EQ(string_left(temporary, 9), temporary);
    EXPECT_EQ(temporary->data, data);
    EXPECT_EQ(string_right(temporary, 5), temporary);
    EXPECT_EQ(temporary->data, data + 4) << "right part advances data";
    EXPECT_EQ(string_upper(temporary), temporary);
    EXPECT_EQ(bytes_of(temporary), "O, WO");
    EXPECT_EQ(string_lower(temporary), temporary);
    EXPECT_EQ(bytes_of(temporary), "o, wo");
    expect_consistent();
}

// Operands that are not main-pool temporaries yield new strings. The variable is left as it was.
// The literal's record is released while its constant text stays intact. The conventional
// temporary's result lands in the main pool, and freeing the operand leaves only the three shared
// strings in the conventional area.
TEST_F(transforming, other_operands_are_copied_and_temporaries_among_them_freed) {
    static const char constant[] = "Constant";
    runtime_string* variable = main_string("Variable", false);
    runtime_string* conventional = conventional_string("Conventional", true);
    runtime_string* literal = string_from_text(constant);

    runtime_string* from_variable = string_upper(variable);
    EXPECT_NE(from_variable, variable);
    EXPECT_EQ(bytes_of(from_variable), "VARIABLE");
    EXPECT_EQ(bytes_of(variable), "Variable");

    runtime_string* from_literal = string_lower(literal);
    EXPECT_EQ(bytes_of(from_literal), "constant");
    EXPECT_STREQ(constant, "Constant") << "constant text never written";
    EXPECT_EQ(literal->length, -1);

    runtime_string* from_conventional = string_right(conventional, 6);
    EXPECT_EQ(from_conventional->in_conventional_memory, 0);
    EXPECT_EQ(bytes_of(from_conventional), "tional");
    EXPECT_EQ(strings_test_conventional_area().count, 3) << "operand freed";
    expect_consistent();
}

// A count covering the whole string, or an empty operand, returns the operand itself. A count of 0
// gives a new empty temporary.
TEST_F(transforming, empty_operands_and_whole_parts_are_returned_unchanged) {
    runtime_string* variable = main_string("abc", false);
    EXPECT_EQ(string_left(variable, 3), variable);
    EXPECT_EQ(string_right(variable, 99), variable);
    EXPECT_EQ(string_upper(shared_strings.empty_string), shared_strings.empty_string);
    runtime_string* none = string_left(variable, 0);
    EXPECT_EQ(none->length, 0);
    EXPECT_EQ(none->temporary, 1);
    // The pending error is cleared first, so the check after the call sees only the 5 set by the
    // negative count. It is cleared again afterwards so later tests start clean.
    errors.pending_error.store(0);
    EXPECT_EQ(string_right(variable, -1), variable);
    EXPECT_EQ(errors.pending_error.load(), 5u);
    errors.pending_error.store(0);
    expect_consistent();
}

} // namespace
