// Headless implementation of the platform interface.
#include "runtime/backends/headless/headless.h"
#include "runtime/backends/headless/window_host_headless.h"

#include <array>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

// One lock guards every field. answers is used from the front, and key_states starts all zero and
// is indexed by the system_key value, so each key's value must be below 9.
struct headless_state {
    std::mutex lock;
    std::deque<int> answers;
    std::vector<headless::shown_box> boxes;
    std::array<int, 9> key_states{};
    bool print_boxes = false;
};

// Built on first use, so the setters and the platform services work in any order with no set-up
// beforehand.
headless_state& state() {
    static headless_state s;
    return s;
}

} // namespace

namespace headless {

void script_answers(const std::vector<int>& answers) {
    std::lock_guard guard(state().lock);
    // Replaces any answers still queued rather than adding to them.
    state().answers.assign(answers.begin(), answers.end());
}

std::vector<shown_box> shown_boxes() {
    std::lock_guard guard(state().lock);
    // A copy taken under the lock, so the caller can read it while more boxes are shown.
    return state().boxes;
}

void clear_shown_boxes() {
    std::lock_guard guard(state().lock);
    state().boxes.clear();
}

void print_boxes(bool on) {
    std::lock_guard guard(state().lock);
    state().print_boxes = on;
}

void set_key_state(platform::system_key key, int value) {
    std::lock_guard guard(state().lock);
    state().key_states[static_cast<size_t>(key)] = value;
}

} // namespace headless

namespace headless {

using platform::answer_ok;
using platform::answer_yes;
using platform::box_yes_no;
using platform::key_state_down;
using platform::key_state_toggled;
using platform::system_key;

int message_box(const char* text, const char* caption, uint32_t style) {
    std::lock_guard guard(state().lock);
    // Every box is recorded, scripted or not, and a null text or caption is kept as an empty
    // string.
    state().boxes.push_back({text ? text : "", caption ? caption : "", style});
    if (state().print_boxes) {
        std::fprintf(stderr, "%s: %s\n", state().boxes.back().caption.c_str(),
                     state().boxes.back().text.c_str());
        std::fflush(stderr);
    }
    if (!state().answers.empty()) {
        int answer = state().answers.front();
        state().answers.pop_front();
        return answer;
    }
    // Only the low four bits choose the buttons, so box_yes_no with higher flag bits set still
    // answers answer_yes.
    return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
}

int key_state(system_key key) {
    std::lock_guard guard(state().lock);
    return state().key_states[static_cast<size_t>(key)];
}

bool lock_toggled(system_key key) {
    // Only the three lock keys report a toggle. key_state takes the lock itself, so this function
    // takes none.
    const bool lock = key == system_key::scroll_lock || key == system_key::caps_lock ||
                      key == system_key::num_lock;
    return lock && (headless::key_state(key) & key_state_toggled) != 0;
}

const platform::backend& backend() {
    // Entries are positional and follow the order of platform::backend's fields.
    static const platform::backend services = {
        "headless",
        message_box,
        key_state,
        lock_toggled,
        window_host_preflight,
        window_host_run,
        platform::posix_millisecond_clock,
        platform::posix_read_wall_clock,
        platform::posix_local_time_of_day_ms,
        platform::posix_process_exit,
    };
    return services;
}

} // namespace headless
