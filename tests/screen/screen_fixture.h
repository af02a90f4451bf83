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
        pending_error.store(0);
        reset_state(frame_sync);
        clear_conventional_memory();
        screen_startup();
    }
    void TearDown() override { pending_error.store(0); }

    // The renderer's screen: a 640 by 480, 256-colour image selected by handle.
    static image_handle make_renderer_screen() {
        image_handle handle = new_image(640, 480, 256, 1);
        select_screen(handle, 0, 0, 0, 0, 1);
        return handle;
    }
    static uint32_t error() { return pending_error.load(); }
};
