// Every screen test starts from a fresh start-up screen with no error pending.
#pragma once

#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"

#include <gtest/gtest.h>

#include <cstring>

class screen_test : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_state(errors);
        frame_sync.display_loop_started.store(0);
        clear_conventional_memory();
        screen_startup();
    }
    void TearDown() override { reset_state(errors); }

    // The renderer's screen: a 640 by 480, 256-colour image selected by handle.
    static image_handle make_renderer_screen() {
        image_handle handle = new_image(640, 480, 256, new_image_passed_mode);
        select_screen(handle, 0, 0, 0, 0, screen_passed_mode);
        return handle;
    }
    static uint32_t error() { return errors.pending_error.load(); }
};
