// Random strings printed on text and graphics pages of odd sizes, with regions, cursors,
// fonts and print modes no statement would set: nothing may be written outside the page.
#pragma once

#include "tests/fuzz/fuzz_input.h"
#include "tests/screen/text_fixture.h"

class printing_steps : public text_print_fixture {
  public:
    void run(fuzz_input& input);
};
