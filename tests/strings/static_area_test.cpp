/*
 * Exercises the static area's bump allocator, which SetUp resets with static_area_init.
 * Allocations come out back to back from a first 1048576-byte block. A request that would end at
 * or past the limit starts a new block sized to the request plus two base blocks, and the old
 * block stays in place. static_restore accepts only marks within the current block, up to and
 * including the limit.
 */
#include "runtime/strings/static_area.h"
#include "runtime/testing/test_hooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class static_area : public ::testing::Test {
  protected:
    void SetUp() override { static_area_init(); }
};

TEST_F(static_area, hands_out_consecutive_addresses_in_the_first_block) {
    EXPECT_EQ(static_test_block_size(), 1048576u);
    uint8_t* first = static_alloc(4);
    uint8_t* second = static_alloc(4);
    EXPECT_EQ(second, first + 4);
    EXPECT_EQ(static_mark(), first + 8);
}

// The 1-byte request would end exactly at the limit, so it opens a block of 1 + 2 × 1048576 bytes.
TEST_F(static_area, a_request_ending_exactly_at_the_limit_starts_a_new_block) {
    uint8_t* first = static_alloc(16);
    std::memcpy(first, "kept across grow", 16);
    size_t left = size_t(static_test_limit() - static_mark());
    uint8_t* fits = static_alloc(left - 1); // ends one byte below the limit
    EXPECT_EQ(fits, first + 16);
    EXPECT_EQ(static_test_block_size(), 1048576u);
    uint8_t* exact = static_alloc(1); // would end exactly at the limit
    EXPECT_NE(exact, fits + left - 1);
    EXPECT_EQ(static_test_block_size(), 1u + 2 * 1048576u);
    EXPECT_EQ(static_mark(), exact + 1);
    EXPECT_EQ(std::memcmp(first, "kept across grow", 16), 0) << "old block stays in place";
}

TEST_F(static_area, a_request_larger_than_a_block_gets_a_block_of_its_own_size_plus_twice) {
    uint8_t* big = static_alloc(3 << 20);
    EXPECT_EQ(static_test_block_size(), size_t(3 << 20) + 2 * 1048576u);
    EXPECT_EQ(static_mark(), big + (3 << 20));
    big[(3 << 20) - 1] = 7; // the whole request is usable
}

// Restoring to an address outside the block, or to null, is ignored.
TEST_F(static_area, restore_takes_marks_within_the_current_block_only) {
    uint8_t* start = static_mark();
    uint8_t* mark = static_alloc(100);
    static_alloc(50);
    static_restore(mark);
    EXPECT_EQ(static_mark(), mark);
    static_restore(static_test_limit()); // the limit itself is inside
    EXPECT_EQ(static_mark(), static_test_limit());
    uint8_t outside = 0;
    static_restore(&outside);
    EXPECT_EQ(static_mark(), start);
    static_restore(nullptr);
    EXPECT_EQ(static_mark(), start);
}

} // namespace
