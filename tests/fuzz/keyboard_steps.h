// Random sequences of X server key events through the key adaptation, the window message
// hook, key_down and key_up, with traps; the keyboard model is checked after every step.
#pragma once

#include "tests/fuzz/fuzz_input.h"
#include "tests/input/keyboard_fixture.h"

// Checks the keyboard model: held keys without duplicates, key buffer offsets even and
// within 30 to 60, the queues within their bounds, the trapped releases in their entries.
void expect_valid_keyboard_state(const char* after);

class keyboard_steps : public keyboard_test {
  public:
    void run(fuzz_input& input);
};
