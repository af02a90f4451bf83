/*
 * Tests the handle list, a store of fixed-size items keyed by index. list_add hands out indices
 * from 1 with zeroed items, list_get maps an index to an address that stays put, list_index_of
 * reads the index word kept beside each item, and list_remove releases an index for reuse. Every
 * parameterised test runs on a list from list_new and on one from list_new_locked. Allocation
 * failures are injected by number, and alerts are read back from the headless backend. A last test
 * runs lookups without a lock beside one thread that adds and one that removes.
 */
#include "runtime/backends/headless/headless.h"
#include "runtime/core/handle_list.h"
#include "runtime/testing/test_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// The item type of most tests. The failure test expects its stride to be 32.
struct record {
    uint64_t a;
    uint32_t b;
    uint8_t c;
};

// A list that is deleted at the end of the test.
struct owned_list {
    handle_list* list;
    // Ties the list to the test's scope: list_test_delete runs on every way out, a failed ASSERT
    // included. Copying is deleted so the list can never be deleted twice.
    explicit owned_list(handle_list* l) : list(l) {}
    ~owned_list() { list_test_delete(list); }
    owned_list(const owned_list&) = delete;
    owned_list& operator=(const owned_list&) = delete;
};

// Checks byte by byte that a handed-out item holds no leftovers; a size of 0 gives true.
bool all_zero(const void* item, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(item);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

class handle_lists : public ::testing::TestWithParam<bool> {
  protected:
    // true picks the locked constructor and false the plain one; the tests then use both alike.
    handle_list* make(int32_t size) { return GetParam() ? list_new_locked(size) : list_new(size); }
};

// Indices come out 1, 2, 3 and so on, never 0, and each address maps back to its index. The second
// loop shows that writes to one item don't spill into another.
TEST_P(handle_lists, hands_out_indices_from_one_with_zeroed_items) {
    owned_list l(make(sizeof(record)));
    for (int32_t expected = 1; expected <= 20; ++expected) {
        int32_t index = list_add(l.list);
        ASSERT_EQ(index, expected);
        auto* item = static_cast<record*>(list_get(l.list, index));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(all_zero(item, sizeof(record)));
        EXPECT_EQ(list_index_of(l.list, item), index);
        item->a = uint64_t(index) * 1000;
    }
    for (int32_t index = 1; index <= 20; ++index)
        EXPECT_EQ(static_cast<record*>(list_get(l.list, index))->a, uint64_t(index) * 1000);
}

// Items 3 and 5 are filled with 0xAB before release, so a reused item that came back unzeroed
// would show. Released indices return last in, first out (5 then 3) before any fresh index, and
// the next fresh one is 7.
TEST_P(handle_lists, released_indices_come_back_last_released_first_and_zeroed) {
    owned_list l(make(sizeof(record)));
    for (int i = 0; i < 6; ++i)
        list_add(l.list);
    for (int32_t index : {3, 5}) {
        auto* item = static_cast<record*>(list_get(l.list, index));
        std::memset(item, 0xAB, sizeof(record));
    }
    void* third = list_get(l.list, 3);
    // A live index released answers -1; an index that isn't live answers 0.
    EXPECT_EQ(list_remove(l.list, 3), -1);
    EXPECT_EQ(list_remove(l.list, 5), -1);
    EXPECT_EQ(list_index_of(l.list, third), 0) << "trailing word cleared on release";
    for (int32_t expected : {5, 3}) {
        int32_t index = list_add(l.list);
        EXPECT_EQ(index, expected);
        EXPECT_TRUE(all_zero(list_get(l.list, index), sizeof(record)));
    }
    EXPECT_EQ(list_get(l.list, 3), third) << "same slot reused";
    EXPECT_EQ(list_add(l.list), 7);
}

// Index 0, negatives, indices past the last added, a released index and the int32 extremes all
// give nullptr. A null list is tolerated by get, add and remove.
TEST_P(handle_lists, lookups_outside_the_live_items_give_none) {
    owned_list l(make(sizeof(record)));
    for (int i = 0; i < 4; ++i)
        list_add(l.list);
    list_remove(l.list, 2);
    for (int32_t index : {0, -1, -100, 5, 2, INT32_MAX, INT32_MIN})
        EXPECT_EQ(list_get(l.list, index), nullptr) << index;
    for (int32_t index : {0, -1, 5, 2})
        EXPECT_EQ(list_remove(l.list, index), 0) << index << ": not live";
    EXPECT_EQ(list_get(nullptr, 1), nullptr);
    EXPECT_EQ(list_add(nullptr), 0);
    EXPECT_EQ(list_remove(nullptr, 1), 0);
}

// 5000 items need more than ten blocks. Addresses taken early stay valid through later growth, so
// growth adds blocks instead of moving items.
TEST_P(handle_lists, addresses_stay_put_while_the_list_grows) {
    owned_list l(make(sizeof(record)));
    std::vector<record*> items;
    for (int32_t i = 1; i <= 5000; ++i) {
        int32_t index = list_add(l.list);
        auto* item = static_cast<record*>(list_get(l.list, index));
        item->b = uint32_t(index);
        items.push_back(item);
    }
    EXPECT_GT(list_test_block_count(l.list), 10);
    for (int32_t i = 1; i <= 5000; ++i) {
        ASSERT_EQ(list_get(l.list, i), items[size_t(i - 1)]);
        EXPECT_EQ(items[size_t(i - 1)]->b, uint32_t(i));
    }
}

// Sizes include 0 and a negative size. Every item starts on a max_align_t boundary, and filling
// all of an item's bytes with 0xFF leaves its index word intact.
TEST_P(handle_lists, items_of_any_size_are_aligned_and_keep_their_index_word_apart) {
    for (int32_t size : {0, 1, 5, 13, 64, -8}) {
        owned_list l(make(size));
        for (int i = 0; i < 40; ++i) {
            int32_t index = list_add(l.list);
            auto* item = static_cast<uint8_t*>(list_get(l.list, index));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(item) % alignof(std::max_align_t), 0u);
            // Only positive sizes are written; items of size 0 or -8 have no bytes to fill.
            if (size > 0) std::memset(item, 0xFF, size_t(size));
            EXPECT_EQ(list_index_of(l.list, item), index) << "size " << size;
        }
    }
}

TEST_P(handle_lists, a_failed_block_shows_two_alerts_and_hands_out_nothing) {
    owned_list l(make(sizeof(record)));
    // The second add needs a new block, which the armed failure of the next allocation denies.
    // That add returns 0 and shows two alerts: the message, then the stride as text.
    ASSERT_EQ(list_add(l.list), 1); // fills the first block of one slot
    headless::clear_shown_boxes();
    fail_allocation_number(1);
    EXPECT_EQ(list_add(l.list), 0);
    EXPECT_TRUE(allocation_failure_made());
    // 0 disarms the injected failure.
    fail_allocation_number(0);
    std::vector<headless::shown_box> boxes = headless::shown_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "list_add: failed to allocate new buffer, structure size:");
    EXPECT_EQ(boxes[0].caption, "Alert");
    EXPECT_EQ(boxes[1].text, "32") << "the stride of a 16-byte record";
    EXPECT_EQ(boxes[1].caption, "Alert");
    // Nothing was handed out: index 2 is still not live, and the next add takes it.
    EXPECT_EQ(list_get(l.list, 2), nullptr);
    EXPECT_EQ(list_add(l.list), 2) << "nothing lost once memory is back";
    EXPECT_NE(list_get(l.list, 2), nullptr);
}

// Each allocation of a run of additions and removals fails in turn (item blocks, the item
// table, the free stack): a failed addition shows its two alerts and hands out nothing, a
// removal still releases its item, and the list works on once memory is back.
TEST_P(handle_lists, every_allocation_failing_in_turn_loses_nothing) {
    // n walks through allocation numbers 1, 2, and so on. Each round builds a new list, makes 40
    // adds, removes every other live index, then makes 30 more adds, with allocation n failing.
    // The loop ends at the first n that the run never reaches. Requiring n > 5 shows the run makes
    // at least five allocations.
    int64_t n = 1;
    for (;; ++n) {
        owned_list l(make(sizeof(record)));
        std::vector<int32_t> live;
        headless::clear_shown_boxes();
        size_t failed_additions = 0;
        fail_allocation_number(n);
        // An add that returns 0 counts as a failure. Otherwise the item must be zeroed, gets its
        // index stamped into b and is kept in live.
        auto add = [&] {
            int32_t index = list_add(l.list);
            if (index == 0) {
                ++failed_additions;
                return;
            }
            auto* item = static_cast<record*>(list_get(l.list, index));
            ASSERT_NE(item, nullptr) << "allocation " << n;
            EXPECT_TRUE(all_zero(item, sizeof(record)));
            item->b = uint32_t(index);
            live.push_back(index);
        };
        for (int i = 0; i < 40; ++i)
            add();
        // Removes live[0], live[2] and so on. Each removal must succeed even when the failing
        // allocation is one made while releasing.
        for (size_t i = 0; i < live.size(); i += 2)
            EXPECT_EQ(list_remove(l.list, live[i]), -1);
        std::vector<int32_t> kept;
        for (size_t i = 1; i < live.size(); i += 2)
            kept.push_back(live[i]);
        live = kept;
        for (int i = 0; i < 30; ++i)
            add();
        bool failed = allocation_failure_made();
        fail_allocation_number(0);

        // Only allocation n fails, so at most one add fails, and each failed add shows exactly two
        // alerts.
        EXPECT_EQ(headless::shown_boxes().size(), 2 * failed_additions) << "allocation " << n;
        EXPECT_LE(failed_additions, 1u);
        for (int32_t index : live) {
            auto* item = static_cast<record*>(list_get(l.list, index));
            ASSERT_NE(item, nullptr) << "index " << index << ", allocation " << n;
            EXPECT_EQ(item->b, uint32_t(index));
            EXPECT_EQ(list_index_of(l.list, item), index);
        }
        // Once memory is back, the list must still hand out a live index.
        int32_t more = list_add(l.list);
        EXPECT_GT(more, 0);
        EXPECT_NE(list_get(l.list, more), nullptr);
        if (!failed) break;
        // Stops a run whose failures never end.
        ASSERT_LT(n, 100);
    }
    EXPECT_GT(n, 5) << "blocks, tables and the free stack all allocate";
}

// Runs every handle_lists test on the unlocked and the locked list, naming the two runs by the
// lambda.
INSTANTIATE_TEST_SUITE_P(locking, handle_lists, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "locked" : "unlocked");
                         });

// One thread adds and removes while others look items up without a lock.
TEST(handle_list_threads, lookups_run_beside_additions_and_removals) {
    owned_list l(list_new_locked(sizeof(record)));
    // Only the main thread writes this; it publishes the highest index handed out so far, which
    // keeps the other threads' picks in range.
    std::atomic<int32_t> highest{0};
    std::atomic<bool> done{false};
    std::atomic<int64_t> lookups{0};
    auto reader = [&](uint32_t seed) {
        std::mt19937 rng(seed);
        while (!done.load(std::memory_order_acquire)) {
            int32_t top = highest.load(std::memory_order_acquire);
            // The range 0..top+1 also probes index 0 and one past the top.
            int32_t index = int32_t(rng() % uint32_t(top + 2));
            // A live item names its own index (or 0 if it was released meanwhile).
            if (void* item = list_get(l.list, index)) {
                int32_t seen = list_index_of(l.list, item);
                EXPECT_TRUE(seen == index || seen == 0) << index << " read as " << seen;
            }
            lookups.fetch_add(1, std::memory_order_relaxed);
        }
    };
    auto remover = [&] {
        std::mt19937 rng(99);
        while (!done.load(std::memory_order_acquire)) {
            int32_t top = highest.load(std::memory_order_acquire);
            // Picks from 1..top. An index already released just answers 0.
            if (top > 0) list_remove(l.list, int32_t(rng() % uint32_t(top)) + 1);
            std::this_thread::yield();
        }
    };
    // Stops and joins the threads on every way out, a failed assertion included, so that
    // the failure is reported instead of ending in std::terminate.
    struct joined_threads {
        std::atomic<bool>& done;
        std::vector<std::thread> threads;
        ~joined_threads() {
            done.store(true, std::memory_order_release);
            for (std::thread& t : threads)
                t.join();
        }
    } workers{done, {}};
    workers.threads.emplace_back(reader, 1u);
    workers.threads.emplace_back(reader, 2u);
    workers.threads.emplace_back(remover);
    // Every one of the 20000 adds must succeed while the remover frees slots beside it.
    for (int i = 0; i < 20000; ++i) {
        int32_t index = list_add(l.list);
        ASSERT_GT(index, 0);
        int32_t top = highest.load(std::memory_order_relaxed);
        // The release store pairs with the acquire loads in the other threads.
        if (index > top) highest.store(index, std::memory_order_release);
    }
    // On a loaded machine the readers may only start now: let them look at least once.
    while (lookups.load(std::memory_order_relaxed) < 2)
        std::this_thread::yield();
    // Stops and joins here so that the final check runs alone. Clearing the vector keeps the
    // guard's destructor from joining the same threads again.
    done.store(true, std::memory_order_release);
    for (std::thread& t : workers.threads)
        t.join();
    workers.threads.clear();
    // After all threads end, every index still live must map back to itself.
    for (int32_t index = 1; index <= highest.load(); ++index) {
        if (void* item = list_get(l.list, index)) {
            EXPECT_EQ(list_index_of(l.list, item), index);
        }
    }
}

} // namespace
