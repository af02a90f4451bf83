#include "runtime/display/display_loop.h"
#include "tests/display/frame_test_support.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct store_snapshot {
    int32_t state[3];
    uint64_t stamp[3];
    uint64_t counter;
    uint64_t latest;
};

store_snapshot snapshot_store() {
    std::lock_guard guard(frame_store_lock);
    store_snapshot s = {};
    for (int32_t i = 0; i < 3; ++i) {
        s.state[i] = frames.frame_store[i].state;
        s.stamp[i] = frames.frame_store[i].stamp;
    }
    s.counter = frames.frame_counter;
    s.latest = frames.latest_frame_stamp.load();
    return s;
}

bool same_store(const store_snapshot& a, const store_snapshot& b) {
    for (int32_t i = 0; i < 3; ++i)
        if (a.state[i] != b.state[i] || a.stamp[i] != b.stamp[i]) return false;
    return a.counter == b.counter && a.latest == b.latest;
}

class frame_store_fixture : public frame_fixture {
  protected:
    void SetUp() override {
        frame_fixture::SetUp();
        page_ = make_graphics_page(16, 8, 8);
        show(page_.get());
    }
    void TearDown() override {
        frame_sync.display_loop_running.store(0);
        frame_fixture::TearDown();
    }
    // Draws something so that the next build makes a frame.
    void draw() { page_store8(page_->pixels.data(), static_cast<uint8_t>(page_->pixels[0] + 1)); }

    std::unique_ptr<test_page> page_;
};

} // namespace

TEST_F(frame_store_fixture, granted_hold_stops_every_build) {
    ASSERT_GE(build(), 0);
    draw();
    frame_sync.frame_build_hold.state.store(hold_granted);
    store_snapshot before = snapshot_store();
    build_frame();
    build_frame();
    EXPECT_TRUE(same_store(before, snapshot_store()));
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_granted);

    frame_sync.frame_build_hold.state.store(hold_idle);
    EXPECT_GE(build(), 0);
}

TEST_F(frame_store_fixture, requested_hold_is_granted_without_building) {
    store_snapshot before = snapshot_store();
    frame_sync.frame_build_hold.state.store(hold_requested);
    build_frame();
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_granted);
    EXPECT_TRUE(same_store(before, snapshot_store()));
}

TEST_F(frame_store_fixture, hold_without_a_running_display_loop_does_not_wait) {
    frame_build_hold_acquire();
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_requested);
    build_frame(); // a loop starting now grants the hold and builds nothing
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_granted);
    EXPECT_EQ(count_state(frame_free), 3);
    frame_build_hold_release();
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_idle);
}

// A screen change against a builder that keeps running: once granted, nothing is built
// until the change is done.
TEST_F(frame_store_fixture, hold_waits_for_the_builder_and_keeps_it_out) {
    frame_sync.display_loop_running.store(1);
    std::atomic<int32_t> stop{0};
    std::thread builder([&] {
        while (stop.load() == 0) {
            build_frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int32_t round = 0; round < 20; ++round) {
        frame_build_hold_acquire();
        // Not ASSERT: leaving with the builder still joinable would end the whole run.
        const int32_t state = frame_sync.frame_build_hold.state.load();
        EXPECT_EQ(state, hold_granted) << "round " << round;
        if (state != hold_granted) {
            frame_build_hold_release();
            break;
        }
        uint64_t held_at = frames.latest_frame_stamp.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(frames.latest_frame_stamp.load(), held_at);
        draw(); // the page is ours while the hold stands
        frame_build_hold_release();
    }
    stop.store(1);
    builder.join();
    EXPECT_EQ(count_state(frame_building), 0);
}

// The program draws while the builder works. A store that lands after a build has read its
// pixel, or after a build found the page unchanged, must still reach a later frame: the
// newest frame after the last store shows it.
TEST_F(frame_store_fixture, store_during_a_build_reaches_a_later_frame) {
    auto page = make_graphics_page(640, 480, 8);
    show(page.get());
    ASSERT_GE(build(), 0);
    uint8_t value = 0;
    for (int32_t round = 0; round < 30; ++round) {
        std::atomic<int32_t> stop{0};
        std::thread builder([&] {
            while (stop.load() == 0)
                build_frame();
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        for (int32_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
            page_store8(page->pixels.data(), ++value);
            // Uneven gaps put the last store anywhere in a build.
            std::this_thread::sleep_for(std::chrono::microseconds((i * 37 + round * 11) % 397));
        }
        stop.store(1);
        builder.join();
        build_frame();
        EXPECT_EQ(pixel(newest(), 0, 0), page->palette[value]) << "round " << round;
    }
}

TEST_F(frame_store_fixture, nothing_to_take_before_the_first_frame) {
    bool is_new = true;
    EXPECT_EQ(frame_take_newest(&is_new), -1);
    EXPECT_FALSE(is_new);
}

TEST_F(frame_store_fixture, builds_and_takes_keep_one_builder_and_one_shown_slot) {
    // b: draw and build; t: take. Expected slot and freshness of each take.
    struct step {
        char op;
        int32_t taken_stamp; // for t: stamp of the slot taken
        bool is_new;
    };
    const step steps[] = {
        {'b', 0, false}, {'t', 1, true}, {'t', 1, false}, {'b', 0, false},
        {'b', 0, false}, {'t', 3, true}, {'b', 0, false}, {'b', 0, false},
        {'b', 0, false}, {'t', 6, true}, {'b', 0, false}, {'t', 7, true},
    };
    bool taken_once = false;
    for (const step& s : steps) {
        if (s.op == 'b') {
            draw();
            ASSERT_GE(build(), 0);
        } else {
            bool is_new = false;
            int32_t slot = frame_take_newest(&is_new);
            ASSERT_GE(slot, 0);
            EXPECT_EQ(frames.frame_store[slot].stamp, uint64_t(s.taken_stamp));
            EXPECT_EQ(is_new, s.is_new);
            EXPECT_EQ(frames.frame_store[slot].state, frame_shown);
            taken_once = true;
        }
        EXPECT_EQ(count_state(frame_building), 0);
        if (taken_once) {
            EXPECT_EQ(count_state(frame_shown), 1);
        }
    }
}

TEST_F(frame_store_fixture, build_takes_the_last_free_slot_else_the_oldest_ready_one) {
    for (int32_t i = 0; i < 3; ++i) {
        draw();
        EXPECT_EQ(build(), 2 - i) << "free slots go last index first";
    }
    // All three ready: the oldest (stamp 1, slot 2) is overwritten.
    draw();
    int32_t slot = build();
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(frames.frame_store[slot].stamp, 4u);
}

TEST_F(frame_store_fixture, no_slot_to_reserve_alerts_and_changes_nothing) {
    {
        std::lock_guard guard(frame_store_lock);
        for (software_frame& slot : frames.frame_store)
            slot.state = frame_shown;
    }
    store_snapshot before = snapshot_store();
    build_frame();
    EXPECT_TRUE(same_store(before, snapshot_store()));
    auto boxes = headless::shown_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Software frame buffer: Failed to find available frame");
    EXPECT_EQ(boxes[0].caption, "Alert");
}
