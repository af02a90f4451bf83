// The BIOS key buffer ring in conventional memory.
#include "tests/input/keyboard_fixture.h"

#include <thread>

namespace {

// Both bytes start at 0xEE, so a take that reports success without writing shows up as a wrong
// pair.
key_pair take() {
    uint8_t character = 0xEE;
    uint8_t scan = 0xEE;
    EXPECT_TRUE(key_buffer_take(character, scan));
    return {character, scan};
}

TEST_F(keyboard_test, startup_empties_the_ring) {
    EXPECT_EQ(head(), 30);
    EXPECT_EQ(tail(), 30);
    // The head and tail offsets are words at 0x41A and 0x41C; these are their high bytes, which
    // stay zero.
    EXPECT_EQ(memory(0x41B), 0);
    EXPECT_EQ(memory(0x41D), 0);
}

TEST_F(keyboard_test, empty_ring_gives_nothing_and_keeps_its_offsets) {
    uint8_t character = 0xEE;
    uint8_t scan = 0xEE;
    EXPECT_FALSE(key_buffer_take(character, scan));
    EXPECT_EQ(character, 0xEE);
    EXPECT_EQ(head(), 30);
    EXPECT_EQ(tail(), 30);
}

TEST_F(keyboard_test, pair_lands_in_the_tail_slot) {
    key_buffer_put(97, 30);
    EXPECT_EQ(memory(0x41E), 97);
    EXPECT_EQ(memory(0x41F), 30);
    // The ring starts at 0x41E, offset 30 from 0x400, with the character byte first. Each put
    // moves the tail on by one two-byte slot.
    EXPECT_EQ(tail(), 32);
    EXPECT_EQ(take(), key_pair(97, 30));
    EXPECT_EQ(head(), 32);
}

struct wrap_case {
    const char* name;
    uint8_t start;
    uint8_t after;
};

// Slots run from offset 30 to 60 in steps of two, and the successor of 60 is 30.
const wrap_case wrap_cases[] = {
    {"middle", 44, 46}, {"last_slot_wraps", 60, 30}, {"first_slot", 30, 32}};

class ring_wrap : public keyboard_test, public ::testing::WithParamInterface<wrap_case> {};

TEST_P(ring_wrap, offsets_advance_to_their_successor) {
    const wrap_case& c = GetParam();
    conventional_memory[bios_key_buffer_head] = c.start;
    conventional_memory[bios_key_buffer_tail] = c.start;
    key_buffer_put(0, 59);
    EXPECT_EQ(memory(0x400 + c.start), 0);
    EXPECT_EQ(memory(0x401 + c.start), 59);
    EXPECT_EQ(tail(), c.after);
    EXPECT_EQ(take(), key_pair(0, 59));
    EXPECT_EQ(head(), c.after);
}

INSTANTIATE_TEST_SUITE_P(offsets, ring_wrap, ::testing::ValuesIn(wrap_cases), case_name());

// Sixteen slots are used with one always left empty. After 15 puts the tail is 30 + 15 × 2 = 60,
// and a sixteenth put would make it equal the head, so that put is dropped.
TEST_F(keyboard_test, ring_holds_fifteen_pairs_then_drops) {
    for (uint8_t i = 1; i <= 16; ++i)
        key_buffer_put(i, static_cast<uint8_t>(100 + i));
    EXPECT_EQ(head(), 30);
    EXPECT_EQ(tail(), 60);
    for (uint8_t i = 1; i <= 15; ++i)
        EXPECT_EQ(take(), key_pair(i, 100 + i));
    uint8_t character = 0;
    uint8_t scan = 0;
    EXPECT_FALSE(key_buffer_take(character, scan)) << "the sixteenth pair was dropped";
    key_buffer_put(42, 43); // room again, written at 60
    // Fifteen takes left the head at 60, so the slot at 60 is free and the tail wraps to 30.
    EXPECT_EQ(tail(), 30);
    EXPECT_EQ(take(), key_pair(42, 43));
}

// A tail of 61 is no slot. The put writes at offset 30 as if the tail were there, and the marker
// bytes just past the ring stay as they were.
TEST_F(keyboard_test, offset_poked_out_of_the_ring_never_writes_outside_it) {
    conventional_memory[bios_key_buffer_head] = 44;
    conventional_memory[bios_key_buffer_tail] = 61;
    conventional_memory[0x43E] = 0xAB;
    conventional_memory[0x43F] = 0xCD;
    key_buffer_put(1, 2);
    EXPECT_EQ(memory(0x41E), 1);
    EXPECT_EQ(memory(0x41F), 2);
    EXPECT_EQ(memory(0x43E), 0xAB);
    EXPECT_EQ(memory(0x43F), 0xCD);
    EXPECT_EQ(tail(), 32);
    // The markers are cleared so they do not stay in conventional memory after this test.
    conventional_memory[0x43E] = 0;
    conventional_memory[0x43F] = 0;
}

// One producer (a key press) and one consumer (the program thread): pairs come out whole
// and in order; pairs put while the ring is full are lost, never reordered or repeated.
TEST_F(keyboard_test, producer_and_consumer_threads_keep_pairs_whole_and_in_order) {
    constexpr int count = 20000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            key_buffer_put(static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8));
        done.store(true, std::memory_order_release);
    });
    int last = -1;
    int received = 0;
    for (;;) {
        // Done is read before the take. If the producer had already finished and the take still
        // finds nothing, the ring is empty for good and the loop may end.
        bool finished = done.load(std::memory_order_acquire);
        uint8_t character = 0;
        uint8_t scan = 0;
        if (key_buffer_take(character, scan)) {
            // This rebuilds the producer's i. It must rise strictly, since lost pairs only leave
            // gaps.
            int sequence = scan << 8 | character;
            // Not ASSERT: leaving with the producer still joinable would end the whole run.
            EXPECT_GT(sequence, last);
            if (sequence <= last) break;
            last = sequence;
            ++received;
        } else if (finished) {
            break;
        }
    }
    producer.join();
    EXPECT_GT(received, 0);
    EXPECT_EQ(head(), tail());
}

} // namespace
