// Placeholder until the X11 layer lands: boxes go to standard error.
#include "runtime/platform/platform.h"

#include <cstdio>

namespace platform {

int message_box(const char* text, const char* caption, uint32_t style) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
}

int key_state(system_key) { return 0; }

int window_modifiers() { return 0; }

} // namespace platform
