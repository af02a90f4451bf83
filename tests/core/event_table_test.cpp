/*
 * Tests the event tables (the key slots, the strig table and the timer slots) through their
 * setters, a dispatch pass and the statement hook. Each fixture runs lifecycle_test's set-up,
 * clears dispatched and points the handler table at recording_handler_table. Dispatch order and
 * arguments can then be read back from one global list. take_snapshot flattens every field an
 * operation may touch, so a rejected call can be checked as a whole for having changed nothing.
 */
#include "core_test_support.h"

#include <functional>
#include <vector>

namespace {

// One handler call as recorded. Defaulted equality lets a whole expected sequence be compared with
// a single EXPECT_EQ.
struct dispatched_event {
    int32_t handler_id;
    int32_t data_a;
    int32_t data_b;
    bool operator==(const dispatched_event&) const = default;
};
// Shared by every test in this file and cleared in SetUp, so calls from an earlier test never show
// up in the next.
std::vector<dispatched_event> dispatched;

// Stands in for the program's handler table: every dispatch lands here with its handler id and
// both data words, in call order.
void recording_handler_table(int32_t id, int32_t a, int32_t b) { dispatched.push_back({id, a, b}); }

class event_table_test : public lifecycle_test {
  protected:
    void SetUp() override {
        lifecycle_test::SetUp();
        dispatched.clear();
        // Set after the base set-up, because start-up code may replace the handler table. The
        // strig test re-installs it after events_startup for the same reason.
        events.handler_table = recording_handler_table;
    }
};

// Every field an event operation may change, to show that a failing one changes nothing.
struct table_snapshot {
    std::vector<int64_t> fields;
    bool operator==(const table_snapshot&) const = default;
};

// Builds one int64 vector, so two snapshots compare with a single ==.
table_snapshot take_snapshot() {
    table_snapshot s;
    // Every key slot goes in, in table order, with the six fields an event operation can change.
    for (const key_event_record& r : events.key_event_table)
        s.fields.insert(s.fields.end(), {r.handler_id, r.handler_data[0], r.handler_data[1],
                                         r.state, r.pending, r.key_code});
    // Strig slots go in only when a field is non-zero, each prefixed with its own index. A value
    // landing in an empty slot, or moving between slots, therefore still changes the snapshot.
    for (const strig_event_record& r : strig_event_table)
        if (r.handler_id != 0 || r.state != 0 || r.pending != 0 || r.handler_data[0] != 0)
            s.fields.insert(s.fields.end(), {&r - strig_event_table, r.handler_id, r.state,
                                             r.pending, r.handler_data[0]});
    // The count comes first, so a call that grew the timer table differs even when the slots it
    // kept are unchanged.
    s.fields.push_back(timer_events.timer_slot_count.load());
    for (int32_t i = 0; i < timer_events.timer_slot_count.load(); ++i) {
        const timer_event_record& r = timer_events.timer_event_table.load()[i];
        // The interval is kept as truncated milliseconds: 1.0 becomes 1000.
        s.fields.insert(s.fields.end(),
                        {r.in_use.load(), r.handler_id.load(), r.state.load(), r.pending.load(),
                         static_cast<int64_t>(r.interval.load() * 1000)});
    }
    return s;
}

// Each listed slot must carry its preset key code and alternative code, and no handler yet. Slots
// 0, 15 and 29 carry no key code.
TEST_F(event_table_test, start_up_presets_the_keys_and_the_default_timer) {
    struct preset {
        int32_t slot, key_code, alternative;
    };
    const preset presets[] = {
        {1, 0x3B00, 0},
        {2, 0x3C00, 0},
        {9, 0x4300, 0},
        {10, 0x4400, 0},
        {11, 0x4800, 100264},
        {12, 0x4B00, 100260},
        {13, 0x4D00, 100262},
        {14, 0x5000, 100258},
        {15, 0, 0},
        {29, 0, 0},
        {30, 0x8500, 0},
        {31, 0x8600, 0},
        {0, 0, 0},
    };
    for (const preset& p : presets) {
        EXPECT_EQ(events.key_event_table[p.slot].key_code, p.key_code) << p.slot;
        EXPECT_EQ(events.key_event_table[p.slot].alternative_key_code, p.alternative) << p.slot;
        EXPECT_EQ(events.key_event_table[p.slot].handler_id, 0) << p.slot;
    }
    // Start-up creates exactly one timer slot, slot 0, already in use. This is why timer_slot_new
    // hands out 1 first.
    ASSERT_EQ(timer_events.timer_slot_count.load(), 1);
    EXPECT_EQ(timer_events.timer_event_table.load()[0].in_use.load(), 1);
    EXPECT_EQ(timer_events.timer_event_table.load()[0].handler_id.load(), 0);
}

// Each bad call runs with the pending error cleared first, because a pending error alone turns
// every operation into a no-op. The call must then raise 5 and leave the snapshot identical.
TEST_F(event_table_test, bad_arguments_raise_error_5_and_change_nothing) {
    struct bad_call {
        const char* what;
        std::function<void()> call;
    };
    // Both the event number and the controller are passed, so the controller's range is checked.
    const int32_t both = strig_passed_event | strig_passed_controller;
    // Key handlers take slots 1..31, and key states take 0..31, with 0 meaning all slots. Strig
    // numbers must be even and below 65536, and a passed controller of 0 or 65536 is rejected.
    // Timer slots must exist, and only slot 0 does here. Freeing slot 0, or freeing without
    // timer_passed_slot, is rejected.
    const bad_call calls[] = {
        {"key handler slot 0", [] { set_key_handler(0, 7, 1, 2); }},
        {"key handler slot 32", [] { set_key_handler(32, 7, 1, 2); }},
        {"key state slot -1", [] { set_key_state(-1, event_on); }},
        {"key state slot 32", [] { set_key_state(32, event_on); }},
        {"strig handler n -2", [] { set_strig_handler(-2, 0, 7, 1, 2, 0); }},
        {"strig handler n 65536", [] { set_strig_handler(65536, 0, 7, 1, 2, 0); }},
        {"strig handler n odd", [] { set_strig_handler(5, 0, 7, 1, 2, 0); }},
        {"strig handler controller 0", [=] { set_strig_handler(4, 0, 7, 1, 2, both); }},
        {"strig handler controller 65536", [=] { set_strig_handler(4, 65536, 7, 1, 2, both); }},
        {"strig state n odd", [=] { set_strig_state(1, 1, event_on, both); }},
        {"strig state n 65536", [] { set_strig_state(65536, 0, event_on, strig_passed_event); }},
        {"strig state all, controller 0",
         [] { set_strig_state(0, 0, event_on, strig_passed_controller); }},
        {"timer handler slot -1", [] { set_timer_handler(-1, 1.0, 7, 1, 2); }},
        {"timer handler slot outside", [] { set_timer_handler(1, 1.0, 7, 1, 2); }},
        {"timer state slot outside", [] { set_timer_state(1, event_on, timer_passed_slot); }},
        {"timer state free slot 0", [] { set_timer_state(0, event_free, timer_passed_slot); }},
        {"timer state free default", [] { set_timer_state(9, event_free, 0); }},
    };
    for (const bad_call& c : calls) {
        errors.pending_error.store(0);
        table_snapshot before = take_snapshot();
        c.call();
        EXPECT_EQ(errors.pending_error.load(), 5u) << c.what;
        EXPECT_TRUE(take_snapshot() == before) << c.what;
    }
}

// With 258 (error_invalid_handle) pending, every setter returns without touching a table, and the
// pending code stays 258 rather than being replaced.
TEST_F(event_table_test, a_pending_error_makes_every_operation_do_nothing) {
    raise_error(error_invalid_handle);
    table_snapshot before = take_snapshot();
    set_key_handler(1, 7, 1, 2);
    set_key_state(0, event_on);
    set_strig_handler(0, 0, 7, 1, 2, 0);
    set_strig_state(0, 0, event_on, 0);
    set_timer_handler(0, 1.0, 7, 1, 2);
    set_timer_state(0, event_on, 0);
    // Failure is answered with 0, which is never a new slot because slot 0 exists from start-up.
    EXPECT_EQ(timer_slot_new(), 0);
    EXPECT_TRUE(take_snapshot() == before);
    EXPECT_EQ(errors.pending_error.load(), 258u);
}

TEST_F(event_table_test, key_slot_actions_follow_the_state_rules) {
    struct action_case {
        uint8_t pending_before;
        int32_t action;
        uint8_t state;
        uint8_t pending;
        int32_t hook;
    };
    // Each row holds the waiting count before, the action, and then the expected state, count and
    // hook request. On sets state 1 and keeps the count, asking for the hook only when an event
    // waits (3 gives 1, 0 gives no request). Off sets state 0 and drops waiting events. Stop sets
    // state 2 and cuts any count to 1. The unknown action 9 changes nothing.
    const action_case cases[] = {
        {0, event_on, 1, 0, 0},   {3, event_on, 1, 3, 1},   {3, event_off, 0, 0, 0},
        {3, event_stop, 2, 1, 0}, {0, event_stop, 2, 0, 0}, {3, 9, 7, 3, 0},
    };
    for (const action_case& c : cases) {
        program_flags.hook_request.store(0);
        // No action sets state 7, so a case that leaves the state alone shows as 7.
        events.key_event_table[5].state = 7;
        events.key_event_table[5].pending = c.pending_before;
        set_key_state(5, c.action);
        EXPECT_EQ(events.key_event_table[5].state, c.state) << c.action;
        EXPECT_EQ(events.key_event_table[5].pending, c.pending) << c.action;
        EXPECT_EQ(program_flags.hook_request.load(), c.hook) << c.action;
    }
}

TEST_F(event_table_test, key_state_slot_0_changes_all_32_slots) {
    // Slot 0 stands for every slot here, so stop reaches all 32 of them, slot 0 included.
    set_key_state(0, event_stop);
    for (const key_event_record& r : events.key_event_table)
        EXPECT_EQ(r.state, 2);
}

TEST_F(event_table_test, strig_event_numbers_pick_controller_and_button) {
    struct strig_case {
        int32_t n, controller, passed, slot; // slot -1: ignored
    };
    const int32_t c = strig_passed_controller;
    // Traced from the rows: with no controller passed, n 4 gives slot 1 and n 2 gives 256, so bit
    // 1 adds 256 and 1022 reaches 511. Numbers of 1024 and above are ignored. With controller 3
    // passed, n 8 and n 10 share slot 514, so bit 1 makes no difference there. Controller 256 with
    // n 4 gives 1 + 255*256. Controller 257, and n 65534 with a controller, fall outside and are
    // ignored.
    const strig_case cases[] = {
        {0, 0, 0, 0},        {2, 0, 0, 256},
        {4, 0, 0, 1},        {6, 0, 0, 257},
        {1020, 0, 0, 255},   {1022, 0, 0, 511},
        {1024, 0, 0, -1},    {8, 3, c, 2 + 512},
        {10, 3, c, 2 + 512}, {4, 256, c, 1 + 255 * 256},
        {4, 257, c, -1},     {65534, 1, c, -1},
    };
    for (const strig_case& k : cases) {
        // Start-up is re-run so that handlers from earlier cases are gone before each case.
        events_startup();
        events.handler_table = recording_handler_table;
        table_snapshot before = take_snapshot();
        set_strig_handler(k.n, k.controller, 9, k.n, k.controller, k.passed);
        EXPECT_EQ(errors.pending_error.load(), 0u) << k.n;
        // Out of range here is ignored, not an error: no pending code and an unchanged snapshot.
        if (k.slot < 0) {
            EXPECT_TRUE(take_snapshot() == before) << k.n;
            continue;
        }
        EXPECT_EQ(strig_event_table[k.slot].handler_id, 9) << k.n;
        // The same number and controller, now flagged with strig_passed_event, must reach the slot
        // the handler went to.
        set_strig_state(k.n, k.controller, event_on, k.passed | strig_passed_event);
        EXPECT_EQ(strig_event_table[k.slot].state, 1) << k.n;
    }
}

TEST_F(event_table_test, strig_state_without_event_number_changes_every_slot) {
    // No event number is passed, so the whole table changes; the first and last slots stand for
    // all.
    set_strig_state(0, 0, event_stop, 0);
    EXPECT_EQ(strig_event_table[0].state, 2);
    EXPECT_EQ(strig_event_table[strig_event_count - 1].state, 2);
}

// Slot 3 is on with two events waiting, so it runs twice. Slot 4 is stopped and keeps its one
// event. Slot 5 runs once. Here the calls come out in slot order.
TEST_F(event_table_test, dispatch_runs_each_waiting_key_event_once_and_only_when_on) {
    set_key_handler(3, 30, 1, 2);
    set_key_handler(4, 40, 3, 4);
    set_key_handler(5, 50, 5, 6);
    events.key_event_table[3].state = 1;
    events.key_event_table[3].pending = 2;
    events.key_event_table[4].state = 2; // stopped: waits
    events.key_event_table[4].pending = 1;
    events.key_event_table[5].state = 1;
    events.key_event_table[5].pending = 1;
    event_dispatch();
    std::vector<dispatched_event> expected = {{30, 1, 2}, {30, 1, 2}, {50, 5, 6}};
    EXPECT_EQ(dispatched, expected);
    EXPECT_EQ(events.key_event_table[3].pending, 0);
    EXPECT_EQ(events.key_event_table[4].pending, 1);
}

TEST_F(event_table_test, dispatch_runs_controller_buttons_of_existing_controllers) {
    // Number 4 with no controller passed is strig slot 1, as the mapping test shows.
    set_strig_handler(4, 0, 60, 7, 8, 0);
    strig_event_table[1].state = 1;
    strig_event_table[1].pending = 1;
    // A controller button event waits until events.controller_count reports a controller. With 0
    // nothing runs; with 1 the same waiting event is dispatched.
    event_dispatch();
    EXPECT_TRUE(dispatched.empty()); // no controller in the device table
    events.controller_count = 1;
    event_dispatch();
    // Restored to 0 before the checks, so nothing after this point sees a controller.
    events.controller_count = 0;
    EXPECT_EQ(dispatched, (std::vector<dispatched_event>{{60, 7, 8}}));
}

// A handler whose statements reach the hook again must not be entered again.
int nested_depth = 0;
// Greatest nesting reached. It stays 1 as long as dispatch never calls back into a running
// handler.
int deepest = 0;
// Calls event_dispatch from inside a handler, as a handler's own statements reaching the hook
// would.
void reentering_handler_table(int32_t, int32_t, int32_t) {
    ++nested_depth;
    deepest = std::max(deepest, nested_depth);
    event_dispatch();
    --nested_depth;
}

// Three events wait on slot 7. If an inner dispatch ran the handler, deepest would reach 2.
// Deepest 1 with pending 0 means all three ran from the outer dispatch.
TEST_F(event_table_test, a_running_key_handler_is_not_entered_again) {
    events.handler_table = reentering_handler_table;
    nested_depth = deepest = 0;
    set_key_handler(7, 70, 0, 0);
    events.key_event_table[7].state = 1;
    events.key_event_table[7].pending = 3;
    event_dispatch();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(events.key_event_table[7].pending, 0);
}

// Switching the slot on while an event waits sets hook_request. The hook then dispatches the event
// and, with no error pending, answers false, meaning no retry.
TEST_F(event_table_test, the_hook_dispatches_events_when_no_error_is_pending) {
    set_key_handler(1, 10, 0, 0);
    events.key_event_table[1].pending = 1;
    set_key_state(1, event_on);
    ASSERT_EQ(program_flags.hook_request.load(), 1);
    EXPECT_FALSE(statement_hook(1));
    EXPECT_EQ(dispatched.size(), 1u);
}

} // namespace
