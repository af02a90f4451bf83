#include "core_test_support.h"

#include <atomic>
#include <vector>

namespace {

std::vector<int32_t> timer_dispatches;
void record_timer_dispatch(int32_t id, int32_t, int32_t) { timer_dispatches.push_back(id); }

timer_event_record& timer_slot(int32_t slot) { return timer_events.timer_event_table.load()[slot]; }

// Timer rules on slot 0 with passes at chosen times; no thread involved.
class timer_rules : public lifecycle_test {
  protected:
    void SetUp() override {
        lifecycle_test::SetUp();
        timer_dispatches.clear();
        events.handler_table = record_timer_dispatch;
        set_timer_handler(0, 1.0, 5, 0, 0);
        set_timer_state(0, event_on, 0);
    }
};

TEST_F(timer_rules, first_pass_after_the_interval_only_starts_the_schedule) {
    struct pass {
        double now;
        uint8_t pending;
        double last;
    };
    // Not started while the running time is below the interval; then one interval more.
    const pass passes[] = {
        {0.5, 0, 0.0}, {1.0, 0, 0.0}, {1.2, 0, 1.2}, {2.1, 0, 1.2}, {2.3, 1, 2.2}};
    for (const pass& p : passes) {
        EXPECT_TRUE(timer_pass(p.now));
        EXPECT_EQ(timer_slot(0).pending.load(), p.pending) << p.now;
        EXPECT_DOUBLE_EQ(timer_slot(0).last.load(), p.last) << p.now;
    }
    EXPECT_EQ(program_flags.hook_request.load(), 1);
}

TEST_F(timer_rules, a_long_hold_delivers_one_event_and_restarts_from_the_present) {
    timer_pass(3.0);
    timer_pass(4.1);
    ASSERT_EQ(timer_slot(0).pending.load(), 1);
    dispatch_timers();
    // Five intervals pass while the program is held: the event waits, once.
    for (double now = 4.2; now < 9.5; now += 0.1)
        timer_pass(now);
    EXPECT_NEAR(timer_slot(0).last.load(), 5.0, 1e-9);
    dispatch_timers();
    EXPECT_EQ(timer_dispatches.size(), 2u);
    // Five seconds late: the schedule starts again at the present instead of catching up.
    timer_pass(10.0);
    EXPECT_DOUBLE_EQ(timer_slot(0).last.load(), 10.0);
    dispatch_timers();
    timer_pass(10.5);
    dispatch_timers();
    EXPECT_EQ(timer_dispatches.size(), 3u);
    timer_pass(11.05);
    EXPECT_DOUBLE_EQ(timer_slot(0).last.load(), 11.0);
    EXPECT_EQ(timer_slot(0).pending.load(), 1);
}

TEST_F(timer_rules, a_stopped_timer_keeps_its_event_until_switched_on) {
    set_timer_state(0, event_stop, timer_passed_slot);
    timer_pass(2.0);
    timer_pass(3.5);
    EXPECT_EQ(timer_slot(0).pending.load(), 1);
    dispatch_timers();
    EXPECT_TRUE(timer_dispatches.empty());
    program_flags.hook_request.store(0);
    set_timer_state(0, event_on, timer_passed_slot);
    EXPECT_EQ(program_flags.hook_request.load(),
              0); // runs at the next hook call made for another reason
    statement_hook(1);
    EXPECT_EQ(timer_dispatches, std::vector<int32_t>{5});
    EXPECT_EQ(timer_slot(0).pending.load(), 0);
}

TEST_F(timer_rules, off_and_a_new_handler_drop_the_waiting_event_and_the_schedule) {
    struct case_ {
        const char* what;
        void (*change)();
    };
    const case_ cases[] = {
        {"off", [] { set_timer_state(0, event_off, timer_passed_slot); }},
        {"handler", [] { set_timer_handler(0, 2.0, 6, 0, 0); }},
    };
    for (const case_& c : cases) {
        set_timer_handler(0, 1.0, 5, 0, 0);
        set_timer_state(0, event_on, 0);
        timer_pass(2.0);
        timer_pass(3.5);
        ASSERT_EQ(timer_slot(0).pending.load(), 1) << c.what;
        c.change();
        EXPECT_EQ(timer_slot(0).pending.load(), 0) << c.what;
        EXPECT_EQ(timer_slot(0).last.load(), 0.0) << c.what;
    }
    set_timer_state(0, event_off, timer_passed_slot);
    timer_pass(20.0);
    EXPECT_EQ(timer_slot(0).last.load(), 0.0); // off: not armed at all
}

TEST_F(timer_rules, slots_without_handler_are_never_armed) {
    set_timer_handler(0, 1.0, 0, 0, 0);
    timer_pass(2.0);
    timer_pass(5.0);
    EXPECT_EQ(timer_slot(0).last.load(), 0.0);
    EXPECT_EQ(timer_slot(0).pending.load(), 0);
}

// The real thread: growth of the table while it runs, and its end.
class timer_thread_test : public lifecycle_test {
  protected:
    void SetUp() override {
        lifecycle_test::SetUp();
        timer = std::thread(timer_thread);
    }
    void TearDown() override {
        stop_timer_thread();
        lifecycle_test::TearDown();
    }
    void stop_timer_thread() {
        if (!timer.joinable()) return;
        program_flags.exit_in_progress.store(1);
        timer_thread_wake();
        timer.join();
    }
    std::thread timer;
};

TEST_F(timer_thread_test, the_table_grows_and_reuses_slots_while_the_thread_arms_timers) {
    set_timer_handler(0, 0.001, 5, 0, 0);
    set_timer_state(0, event_on, 0);
    for (int32_t expected = 1; expected <= 40; ++expected) {
        int32_t slot = timer_slot_new();
        ASSERT_EQ(slot, expected);
        set_timer_handler(slot, 0.002, 100 + slot, 0, 0);
        set_timer_state(slot, event_on, timer_passed_slot);
    }
    EXPECT_EQ(timer_events.timer_slot_count.load(), 41);
    EXPECT_EQ(timer_events.timer_table_hold.state.load(), hold_idle);
    // The copies keep what was set before each growth.
    EXPECT_EQ(timer_slot(0).handler_id.load(), 5);
    EXPECT_EQ(timer_slot(17).handler_id.load(), 117);
    EXPECT_TRUE(wait_until([] { return timer_slot(40).pending.load() == 1; }));

    set_timer_state(12, event_free, timer_passed_slot);
    timer_slot_free(30);
    timer_slot_free(30); // a second free must not hand the slot out twice
    EXPECT_EQ(timer_slot_new(), 30);
    EXPECT_EQ(timer_slot_new(), 12);
    EXPECT_EQ(timer_slot_new(), 41);
    EXPECT_EQ(timer_slot(30).in_use.load(), 1);
    EXPECT_EQ(timer_slot(30).handler_id.load(), 0);

    stop_timer_thread();
    EXPECT_EQ(program_flags.stopped_threads.load() & stopped_timer_ended, stopped_timer_ended);
}

TEST_F(timer_thread_test, a_timer_falls_due_with_the_clock) {
    set_timer_handler(0, 0.05, 5, 0, 0);
    set_timer_state(0, event_on, 0);
    ASSERT_TRUE(wait_until([] { return timer_slot(0).pending.load() == 1; }));
    EXPECT_EQ(program_flags.hook_request.load(), 1);
    // Due once: while the event waits, four more intervals pass without moving the schedule.
    const double armed_at = timer_slot(0).last.load();
    platform::sleep_ms(200);
    EXPECT_EQ(timer_slot(0).last.load(), armed_at);
}

// With no timer that can fall due the thread blocks; growth, a new timer and the exit must
// each wake it, or the program thread would wait for the hold for ever.
TEST_F(timer_thread_test, a_blocked_thread_wakes_for_the_hold_a_timer_and_the_exit) {
    EXPECT_FALSE(timer_can_fall_due());
    platform::sleep_ms(50); // long enough to block
    std::atomic<int32_t> grown{0};
    std::thread program([&grown] { grown.store(timer_slot_new()); });
    const bool granted = wait_until([&grown] { return grown.load() != 0; });
    if (!granted) {
        ADD_FAILURE() << "the hold was never granted";
        hold_grant(timer_events.timer_table_hold); // lets the waiting thread go
    }
    program.join();
    EXPECT_EQ(grown.load(), 1);

    platform::sleep_ms(50);
    set_timer_handler(1, 0.01, 7, 0, 0);
    EXPECT_FALSE(timer_can_fall_due()) << "off: cannot fall due";
    set_timer_state(1, event_on, timer_passed_slot);
    EXPECT_TRUE(timer_can_fall_due());
    EXPECT_TRUE(wait_until([] { return timer_slot(1).pending.load() == 1; }));

    set_timer_state(1, event_off, timer_passed_slot);
    platform::sleep_ms(50);
    stop_timer_thread();
    EXPECT_EQ(program_flags.stopped_threads.load() & stopped_timer_ended, stopped_timer_ended);
}

TEST_F(timer_thread_test, growth_while_exiting_parks_instead_of_waiting_for_the_hold) {
    stop_timer_thread();
    EXPECT_TRUE(parks([] { timer_slot_new(); }));
    EXPECT_EQ(timer_events.timer_slot_count.load(), 1);
}

} // namespace
