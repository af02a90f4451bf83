// The software extended type against the x87 on operands taken from the input: every
// operation and conversion of each set, compared by the encodings, and the scan's
// expressions of the type against its operators and the x87's. Where there is no x87, only
// the expressions against the operators.
#pragma once

#include "tests/fuzz/fuzz_input.h"

#include <gtest/gtest.h>

class extended_steps : public ::testing::Test {
  public:
    void run(fuzz_input& input);
};
