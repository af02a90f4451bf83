/*
 * Tests the BIOS tick count derived from the millisecond clock and stored in conventional memory,
 * single display-loop passes, lock-key synchronisation through a table of keyboard operations, and
 * the exit sequence. The globals these tests touch, such as clock_base, program_flags, frame_sync
 * and the headless key states, are shared by the whole process, so each test puts them back for
 * the tests that follow.
 */
#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/core/program_flags.h"
#include "runtime/core/time_base.h"
#include "runtime/display/display_loop.h"
#include "runtime/input/keyboard.h"
#include "tests/display/frame_test_support.h"

#include <cstdio>
#include <set>
#include <string>
#include <thread>

// Ticks count from start-up time plus the midnight offset at about 18.2 per second, rounded down,
// and restart at midnight. For the last case, 55,000 ms plus 86,399,000 is 86,454,000, which is
// 54,000 ms past the 86,400,000 of a day, and 54 × 18.2 = 982.8 gives 982.
TEST(bios_ticks_at, counts_18_2_per_second_since_midnight_and_wraps) {
    struct tick_case {
        int64_t now_ms;
        int32_t start_ms;
        int32_t midnight_ms;
        uint64_t ticks;
    };
    const tick_case cases[] = {
        {0, 0, 0, 0},
        {1000, 0, 0, 18},
        {5000, 2000, 0, 54},             // only the time since start-up counts
        {999, 0, 86'399'000, 1'572'479}, // 23:59:59.999
        {1000, 0, 86'399'000, 0},        // midnight
        {1001, 0, 86'399'000, 0},
        {56'000, 1'000, 86'399'000, 982}, // 54 s past midnight
    };
    for (const tick_case& c : cases)
        EXPECT_EQ(bios_ticks_at(c.now_ms, c.start_ms, c.midnight_ms), c.ticks)
            << "now " << c.now_ms << " start " << c.start_ms << " midnight " << c.midnight_ms;
}

TEST(bios_clock_upkeep, stores_the_low_three_bytes_and_leaves_the_fourth) {
    const time_base saved = clock_base;
    clock_base.clock_start_ms = 0;
    // Makes the time since midnight about 50,000,000 ms whatever the clock reads, which is 50,000
    // s or 910,000 ticks. The 20-tick margin below allows for the clock moving about a second
    // before the upkeep reads it.
    clock_base.midnight_offset_ms =
        static_cast<int32_t>(50'000'000 - platform::millisecond_clock());
    // A marker in the fourth byte shows whether the upkeep writes past the low three bytes.
    conventional_memory[bios_tick_count + 3] = 0xA5;
    bios_clock_upkeep();
    uint32_t ticks = conventional_memory[bios_tick_count] |
                     conventional_memory[bios_tick_count + 1] << 8 |
                     conventional_memory[bios_tick_count + 2] << 16;
    EXPECT_GE(ticks, 910'000u);
    EXPECT_LE(ticks, 910'020u);
    EXPECT_EQ(conventional_memory[bios_tick_count + 3], 0xA5);
    conventional_memory[bios_tick_count + 3] = 0;
    clock_base = saved;
}

namespace {

// Runs passes over a 16 by 8 indexed page. The flag groups are reset before and after each test
// because a stop or close request left set would end the next test's passes at once.
class display_pass : public frame_fixture {
  protected:
    void SetUp() override {
        frame_fixture::SetUp();
        page_ = make_graphics_page(16, 8, 8);
        show(page_.get());
        reset_flags();
    }
    void TearDown() override {
        reset_flags();
        frame_fixture::TearDown();
    }
    static void reset_flags() {
        reset_state(program_flags);
        reset_state(frame_sync);
        reset_state(display_flags);
    }

    std::unique_ptr<test_page> page_;
    // Carries the loop's state between passes. The alternation below needs the same object to be
    // reused, while a fresh one builds on its first pass.
    display_pass_state state_;
};

} // namespace

TEST_F(display_pass, odd_passes_build_and_blink_even_passes_do_not) {
    // Odd passes build and advance the blink counter, and even passes do neither. The page never
    // changes, yet the third pass still moves the stamp to 2.
    EXPECT_FALSE(display_loop_pass(&state_));
    EXPECT_EQ(frames.latest_frame_stamp.load(), 1u) << "the first pass builds";
    EXPECT_EQ(count_state(frame_ready), 1);
    EXPECT_EQ(frames.blink_counter.load(), 1u);

    EXPECT_FALSE(display_loop_pass(&state_));
    EXPECT_EQ(frames.latest_frame_stamp.load(), 1u);
    EXPECT_EQ(frames.blink_counter.load(), 1u);

    EXPECT_FALSE(display_loop_pass(&state_));
    EXPECT_EQ(frames.latest_frame_stamp.load(), 2u);
    EXPECT_EQ(frames.blink_counter.load(), 2u);
}

TEST_F(display_pass, without_auto_display_only_the_blink_counter_moves) {
    frame_sync.auto_display.store(0);
    EXPECT_FALSE(display_loop_pass(&state_));
    EXPECT_EQ(frames.latest_frame_stamp.load(), 0u);
    EXPECT_EQ(frames.blink_counter.load(), 1u);
}

TEST_F(display_pass, stop_and_close_requests_end_the_loop) {
    struct end_case {
        uint8_t stop;
        uint32_t close;
        bool ends;
    };
    const end_case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const end_case& c : cases) {
        SCOPED_TRACE("stop " + std::to_string(c.stop) + " close " + std::to_string(c.close));
        // The store is reset and a fresh state is used, so every case's pass is a first pass and
        // would build if the loop did not end.
        frames_startup();
        display_pass_state fresh;
        program_flags.stop_request.store(c.stop);
        program_flags.close_request.store(c.close);
        EXPECT_EQ(display_loop_pass(&fresh), c.ends);
        // An ending pass builds nothing.
        EXPECT_EQ(frames.latest_frame_stamp.load(), c.ends ? 0u : 1u);
    }
}

namespace {

// Stands in for the keyboard: the held list and a log of what lock-key sync asked for.
struct fake_keyboard {
    // Static because lock_key_operations holds plain function pointers, so the fake's state cannot
    // live in an object. The fixture clears it after each test.
    static std::set<int32_t> held;
    static std::vector<std::string> log;
    static int32_t is_held(int32_t code) { return held.count(code) ? -1 : 0; }
    static void hold(int32_t code) {
        held.insert(code);
        log.push_back("hold " + std::to_string(code));
    }
    static void release(int32_t code) {
        held.erase(code);
        log.push_back("release " + std::to_string(code));
    }
    static void down(int32_t code) {
        held.insert(code);
        log.push_back("down " + std::to_string(code));
    }
    static void up(int32_t code) {
        held.erase(code);
        log.push_back("up " + std::to_string(code));
    }
    static void flags() { log.push_back("flags"); }
};
std::set<int32_t> fake_keyboard::held;
std::vector<std::string> fake_keyboard::log;

// Filled by position, so the order of the six functions must match the fields of
// lock_key_operations.
constexpr lock_key_operations fake_lock_keys = {
    fake_keyboard::is_held, fake_keyboard::hold, fake_keyboard::release,
    fake_keyboard::down,    fake_keyboard::up,   fake_keyboard::flags,
};

class lock_key_sync_test : public ::testing::Test {
  protected:
    void TearDown() override {
        set_toggles(0, 0, 0);
        fake_keyboard::held.clear();
        fake_keyboard::log.clear();
    }
    // 0x8000 in a value is a key-down bit, which the sync must not take for the toggle.
    static void set_toggles(int scroll, int caps, int num) {
        headless::set_key_state(platform::system_key::scroll_lock, scroll);
        headless::set_key_state(platform::system_key::caps_lock, caps);
        headless::set_key_state(platform::system_key::num_lock, num);
    }
};

} // namespace

TEST_F(lock_key_sync_test, flips_only_keys_whose_toggle_disagrees) {
    struct sync_case {
        const char* name;
        int scroll, caps, num;
        std::set<int32_t> held;
        std::vector<std::string> log;
    };
    // Caps and Num Lock flip with down and up, and Scroll Lock with hold and release. Each flip is
    // followed by one flags call, and when all three disagree they go Scroll, Caps, Num. A key
    // whose held state already matches its toggle makes no call.
    const sync_case cases[] = {
        {"caps on", 0, 1, 0, {}, {"down 100301", "flags"}},
        {"caps off", 0, 0, 0, {100301}, {"up 100301", "flags"}},
        {"num on", 0, 0, 1, {}, {"down 100300", "flags"}},
        {"num off", 0, 0, 0, {100300}, {"up 100300", "flags"}},
        {"scroll on", 1, 0, 0, {}, {"hold 200011", "flags"}},
        {"scroll off", 0, 0, 0, {200011}, {"release 200011", "flags"}},
        {"key down bit alone is no toggle", 0, 0x8000, 0, {}, {}},
        {"all agree", 1, 1, 1, {200011, 100301, 100300}, {}},
        {"all on, in order",
         1,
         1,
         1,
         {},
         {"hold 200011", "flags", "down 100301", "flags", "down 100300", "flags"}},
    };
    for (const sync_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_toggles(c.scroll, c.caps, c.num);
        fake_keyboard::held = c.held;
        fake_keyboard::log.clear();
        lock_key_sync(fake_lock_keys);
        EXPECT_EQ(fake_keyboard::log, c.log);
    }
}

TEST_F(lock_key_sync_test, a_later_sync_with_states_agreeing_does_nothing) {
    // The first sync presses Caps Lock in the fake, so the second finds the held state and the
    // toggle agreeing.
    set_toggles(0, 1, 0);
    lock_key_sync(fake_lock_keys);
    fake_keyboard::log.clear();
    lock_key_sync(fake_lock_keys);
    EXPECT_TRUE(fake_keyboard::log.empty());
}

TEST(display_exit_sequence, waits_for_both_threads_then_exits_with_status_0) {
    // The threadsafe style re-executes the test program for the child instead of forking, so the
    // detached thread and the exit run in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        // Program and timer threads: they stop only once they see the exit begin. A line
        // is written just before the last one stops, so an early exit lacks it.
        std::thread([] {
            while (program_flags.exit_in_progress.load() == 0 ||
                   program_flags.hook_request.load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            note_stopped(stopped_program_parked);
            // The 50 ms gap between the two notes means an exit that waits only for the first one
            // ends before the line is written.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::fputs("timer ended\n", stderr);
            note_stopped(stopped_timer_ended);
        }).detach();
        display_exit_sequence();
    };
    // Passes only if the child exits with status 0 and its standard error holds the line written
    // before the last stop.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "timer ended");
}
