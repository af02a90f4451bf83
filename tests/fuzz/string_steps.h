// Random sequences of string operations on both arenas (assignments with take-over,
// growth in place and relocation, concatenation, transforming functions, procedures with
// locals, comparisons, temporaries freed in and out of order, filled arenas that compact,
// a pool that grows), checked after every step against std::string values and the
// structural invariants of the arenas.
#pragma once

#include "tests/fuzz/fuzz_input.h"
#include "tests/strings/string_checks.h"

#include <climits>

// How often a run reached the paths of string_assign that are hard to reach.
struct string_run_counts {
    int take_overs = 0;
    int relocations = 0;
    int in_place = 0;
    bool pool_grown = false;
};

// The run starts the arenas itself.
class string_steps : public ::testing::Test {
  public:
    string_run_counts run(fuzz_input& input, int max_steps = INT_MAX);
};
