// Decisions of the scan while an error waits to be reported, and statements executed again on
// a retry answer. An observer raises error 5 at one hook check; the program's error handler
// answers each report in turn, raising the error once more where the next statement is to
// run with it pending, or assigning a variable. The scan is stopped after the first point
// plotted from then on.
#include "app/program/mandelbrot_scan.h"
#include "tests/app/scan_fixture.h"

#include <vector>

namespace {

struct answer {
    bool retry;          // execute the reported statement again
    bool raise_again;    // the statement that runs next finds an error pending
    float set_iter = -1; // assigned to iter by the handler, unless negative
};

struct decision_case {
    const char* name;
    int32_t trigger_line; // the hook check at which the error is raised
    int32_t occurrence;   // which check of that line
    bool start_in_set;    // the first point is moved to c = 0, which never escapes
    std::vector<answer> answers;
    std::vector<int32_t> reports;     // lines the handler is called for
    std::vector<int32_t> checks;      // hook checks from the trigger to the first plot
    std::vector<float> colours_at_29; // colour at each line 29 check up to that plot
    float x, y;                       // the first point plotted
    int iter;
    uint32_t colour;
    int32_t coordinate_mode; // of the screen after the scan
};

constexpr float unset = 77; // x, y and colour before the scan

struct scripted_errors {
    const decision_case& c;
    std::vector<int32_t> reports, checks;
    std::vector<float> colours_at_29;
    int32_t seen = 0;
    bool triggered = false;
    bool plotted_after = false;
    bool moved_x = false, moved_y = false;
    float x = 0, y = 0, iter = 0, colour = 0;

    // Only the statement hook may change the variables behind the scan's back, so every
    // change made here also asks for the hook.
    static void assign(float* variable, float value) {
        *variable = value;
        program_flags.hook_request.store(1, std::memory_order_release);
    }

    void statement(int32_t line) {
        if (c.start_in_set && line == 17 && !moved_x) {
            assign(program_variables.x, 0);
            moved_x = true;
        }
        if (c.start_in_set && line == 18 && !moved_y) {
            assign(program_variables.y, 0);
            moved_y = true;
        }
        if (plotted_after) return;
        if (line == 29) colours_at_29.push_back(*program_variables.colour);
        if (!triggered && line == c.trigger_line && ++seen == c.occurrence) {
            triggered = true;
            raise_error(error_illegal_function_call);
        }
        if (triggered) checks.push_back(line);
    }
    void plotted(float px, float py, float piter, float pcolour) {
        if (!triggered || plotted_after) return;
        plotted_after = true;
        x = px, y = py, iter = piter, colour = pcolour;
        // Both counters past their limits: the loops end after this point.
        assign(program_variables.x, 2);
        assign(program_variables.y, 2);
    }
};

scripted_errors* script = nullptr;

int32_t answer_in_turn(uint32_t code, uint32_t line) {
    EXPECT_EQ(code, 5u);
    size_t turn = script->reports.size();
    script->reports.push_back(static_cast<int32_t>(line));
    answer a = turn < script->c.answers.size() ? script->c.answers[turn] : answer{};
    if (a.raise_again) raise_error(error_illegal_function_call);
    if (a.set_iter >= 0) *program_variables.iter = a.set_iter;
    return a.retry ? 1 : 0;
}

class scan_error_decisions : public mandelbrot_scan_test,
                             public ::testing::WithParamInterface<decision_case> {};

TEST_P(scan_error_decisions, follow_the_pending_error_and_the_retry_answer) {
    const decision_case& c = GetParam();
    *program_variables.x = unset;
    *program_variables.y = unset;
    *program_variables.colour = unset;
    scripted_errors watch{c};
    script = &watch;
    errors.program_error_handler = answer_in_turn;
    mandelbrot_scan(watch);
    script = nullptr;

    ASSERT_TRUE(watch.plotted_after) << "the error was never raised";
    EXPECT_EQ(watch.reports, c.reports);
    EXPECT_EQ(watch.checks, c.checks);
    if (!c.colours_at_29.empty()) {
        EXPECT_EQ(watch.colours_at_29, c.colours_at_29);
    }
    EXPECT_EQ(watch.x, c.x);
    EXPECT_EQ(watch.y, c.y);
    EXPECT_EQ(watch.iter, static_cast<float>(c.iter));
    EXPECT_EQ(watch.colour, static_cast<float>(c.colour));
    EXPECT_EQ(pages.write_page->graphics.coordinate_mode, c.coordinate_mode);
    EXPECT_EQ(errors.pending_error.load(), 0u);
}

const std::vector<int32_t> first_point = {19, 20, 21, 22, 23, 24, 25, 26, 27, 29};

std::vector<int32_t> lines(std::initializer_list<int32_t> head, const std::vector<int32_t>& tail) {
    std::vector<int32_t> all(head);
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

// One case per row, its fields in columns.
// clang-format off
const decision_case decision_cases[] = {
    // The window statement does nothing with an error pending; a retry makes it again.
    {"window_skipped", 14, 1, false, {{false, true}}, {14, 15}, lines({14, 15, 17, 18}, first_point),
     {}, -2.5f, -1.5f, 1, 33, 0},
    {"window_retried", 14, 1, false, {{false, true}, {true, false}}, {14, 15},
     lines({14, 15, 15, 17, 18}, first_point), {}, -2.5f, -1.5f, 1, 33, 2},
    // The handler's assignment reaches the statements after the hook: one step from 5.
    {"iter_assigned_by_the_handler", 21, 1, false, {{false, false, 5}}, {21},
     {21, 22, 23, 24, 25, 26, 27, 29}, {}, -2.5f, -1.5f, 6, 38, 2},
    // A retry executes the statement again: the first point's one step counts twice.
    {"iter_step_retried", 27, 1, false, {{true, false}}, {27}, {27, 27, 29}, {}, -2.5f, -1.5f,
     2, 34, 2},
    // A counting loop entered with an error sets neither its counter nor tests it; a retry
    // sets it up again.
    {"x_loop_keeps_its_counter", 15, 1, false, {{false, true}}, {15, 17},
     lines({15, 17, 18}, first_point), {}, unset, -1.5f, 1, 33, 2},
    {"x_loop_retried", 15, 1, false, {{false, true}, {true, false}}, {15, 17},
     lines({15, 17, 17, 18}, first_point), {}, -2.5f, -1.5f, 1, 33, 2},
    {"y_loop_keeps_its_counter", 17, 1, false, {{false, true}}, {17, 18},
     lines({17, 18}, first_point), {}, -2.5f, unset, 1, 33, 2},
    {"y_loop_retried", 17, 1, false, {{false, true}, {true, false}}, {17, 18},
     lines({17, 18, 18}, first_point), {}, -2.5f, -1.5f, 1, 33, 2},
    // Line 23 enters its body with an error pending, also where the test itself fails: the
    // first point escapes after one step, the pending error gives it a second.
    {"line_23_entered_at_first", 22, 1, false, {{false, true}}, {22, 23},
     {22, 23, 24, 25, 26, 27, 29}, {}, -2.5f, -1.5f, 1, 33, 2},
    {"line_23_entered_after_escape", 27, 1, false, {{false, true}}, {27, 23},
     {27, 23, 24, 25, 26, 27, 29}, {}, -2.5f, -1.5f, 2, 34, 2},
    {"line_23_retried", 27, 1, false, {{false, true}, {true, false}}, {27, 23}, {27, 23, 29}, {},
     -2.5f, -1.5f, 1, 33, 2},
    // Line 29: a retry after its test repeats the test; after an assignment it repeats the
    // assignment alone, also with the error still pending (a repeated test would then take
    // colour 0).
    {"line_29_test_retried", 29, 1, true, {{true, false}}, {29}, {29, 29, 29}, {unset, unset, 0},
     0, 0, 1000, 0, 2},
    {"line_29_colour_0_retried", 29, 2, true, {{true, false}}, {29}, {29, 29}, {unset, 0, 0}, 0,
     0, 1000, 0, 2},
    {"line_29_colour_retried_with_error", 29, 1, false, {{true, true}}, {29, 29}, {29, 29},
     {33, 33}, -2.5f, -1.5f, 1, 33, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(cases, scan_error_decisions, ::testing::ValuesIn(decision_cases),
                         [](const ::testing::TestParamInfo<decision_case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
