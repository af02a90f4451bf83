// Every scan test starts from a fresh start-up screen, no error pending and the program's
// variables newly taken and zeroed.
#pragma once

#include "app/program/mandelbrot_program.h"
#include "runtime/base/module_state.h"
#include "runtime/base/numeric.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/screen/image.h"
#include "runtime/strings/static_area.h"

#include <gtest/gtest.h>

class mandelbrot_scan_test : public ::testing::Test {
  protected:
    void SetUp() override {
        set_extended_precision();
        reset_state(errors);
        reset_state(program_flags);
        screen_startup();
        // Other tests may have reset the static area under the old variables, or left it at
        // an odd address; the program takes its variables from a fresh area.
        static_area_init();
        program_variables = {};
        allocate_program_variables();
    }
    void TearDown() override {
        reset_state(errors);
        reset_state(program_flags);
    }
};
