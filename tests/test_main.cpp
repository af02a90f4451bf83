// The unit tests run on the headless backend: scripted message boxes, key state set by the
// tests, frames kept in memory.
#include "runtime/backends/headless/headless.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    platform::use_backend(headless::backend());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
