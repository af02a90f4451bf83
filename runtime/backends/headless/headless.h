// The headless backend: scripted message-box answers, a record of the boxes shown, the key
// state the runtime reads, and a window host that takes frames in memory and saves the
// picture at the end prompt. The snapshot, the tests and the benchmark use it.
// All functions are thread-safe.
#pragma once

#include "runtime/platform/platform.h"

#include <string>
#include <vector>

namespace headless {

// The backend's table of services, for runtime_main or platform::use_backend.
const platform::backend& backend();

struct shown_box {
    std::string text;
    std::string caption;
    uint32_t style = 0;
};

// Answers handed out by message_box, first one first. With none left, OK boxes answer
// answer_ok and Yes/No boxes answer answer_yes.
void script_answers(const std::vector<int>& answers);
std::vector<shown_box> shown_boxes();
void clear_shown_boxes();

// While on, every box shown is also written to standard error as "caption: text", so that
// a box shown just before the process ends can still be seen by whoever started it.
void print_boxes(bool on);

// State reported by platform::key_state (and its toggle bit by platform::lock_toggled); all
// zero at start.
void set_key_state(platform::system_key key, int value);

} // namespace headless
