// The end of the program on a thread of its own, as the program thread runs it: the prompt,
// keys typed earlier, the key that ends it, and an error that only the exit can end.
#include "tests/core/core_test_support.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/display/display_loop.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/keyboard.h"
#include "runtime/lifecycle/program_end.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"
#include "runtime/strings/runtime_string.h"

namespace {

class program_end_test : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_state(program_flags);
        reset_state(errors);
        reset_state(frame_sync);
        clear_conventional_memory();
        strings_init();
        strings_startup();
        screen_startup();
        keyboard_startup();
        key_buffer_startup();
        reset_state(display_flags);
    }
    // A started end_statement must have parked before the next test resets the flags: a
    // thread that parks later would mark that test's program thread as parked. One still
    // waiting parks on the exit.
    void TearDown() override {
        if (started) {
            if (!program_thread_parked()) program_flags.exit_in_progress.store(1);
            EXPECT_TRUE(wait_until(program_thread_parked)) << "end_statement never parked";
        }
        reset_state(program_flags);
        reset_state(errors);
    }

    // The renderer's screen, with a picture to show that only the bottom row changes.
    static void make_picture_screen(int32_t width, int32_t height) {
        image_handle handle = new_image(width, height, 256, new_image_passed_mode);
        select_screen(handle, 0, 0, 0, 0, screen_passed_mode);
        for (int32_t i = 0; i < width * height; ++i)
            pages.write_page->pixels[i] = 100;
    }

    void start_end_statement() {
        std::thread(end_statement).detach();
        started = true;
    }
    static bool prompt_waiting() { return display_flags.end_prompt_waiting.load() == 1; }

    bool started = false;
};

TEST_F(program_end_test, prompt_on_the_bottom_row_and_a_new_key_ends_the_program) {
    make_picture_screen(640, 480);
    key_down('a'); // typed while the picture was drawn
    key_up('a');
    key_down(0x3B00);
    start_end_statement();
    ASSERT_TRUE(wait_until(prompt_waiting));

    // The prompt row: cleared to 0 with white glyph pixels only in the 25 cells.
    const uint8_t* pixels = pages.display_page->pixels;
    int ink = 0;
    for (int32_t y = 464; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            uint8_t p = pixels[y * 640 + x];
            ASSERT_TRUE(p == 0 || (p == 15 && x < 200)) << x << "," << y << " is " << int(p);
            ink += p == 15;
        }
    EXPECT_GT(ink, 200);
    for (int32_t y = 0; y < 464; ++y)
        ASSERT_EQ(pixels[y * 640 + 320], 100) << "the rest of the picture stays, row " << y;
    EXPECT_EQ(pages.display_page->cursor_row, 30);
    EXPECT_EQ(pages.display_page->cursor_column, 26);

    // Earlier keys were discarded: the program keeps waiting.
    platform::sleep_ms(300);
    EXPECT_EQ(program_flags.stop_request.load(), 0);
    EXPECT_FALSE(program_thread_parked());

    key_down(' ');
    key_up(' ');
    EXPECT_TRUE(wait_until([] { return program_flags.stop_request.load() == 1; }));
    EXPECT_TRUE(wait_until(program_thread_parked));
}

TEST_F(program_end_test, two_byte_keys_end_the_wait_too) {
    make_picture_screen(640, 480);
    start_end_statement();
    ASSERT_TRUE(wait_until(prompt_waiting));
    key_down(0x3B00); // F1: the pair (0, 59)
    EXPECT_TRUE(wait_until([] { return program_flags.stop_request.load() == 1; }));
}

TEST_F(program_end_test, text_screen_prompt_stands_on_row_25) {
    start_end_statement(); // the start-up text screen is still the screen
    ASSERT_TRUE(wait_until(prompt_waiting));
    const uint8_t* cells = pages.display_page->pixels;
    const char prompt[] = "Press any key to continue";
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(cells[(24 * 80 + i) * 2], static_cast<uint8_t>(prompt[i]));
    EXPECT_EQ(pages.display_page->cursor_row, 25);
    key_down(13);
    EXPECT_TRUE(wait_until([] { return program_flags.stop_request.load() == 1; }));
}

// A page lower than one character cell has no text row: the region error stays pending,
// nothing is printed, key polls stay empty, and only the process exit ends the wait.
TEST_F(program_end_test, error_inside_it_is_never_reported_and_only_exit_ends_the_wait) {
    make_picture_screen(64, 10);
    start_end_statement();
    ASSERT_TRUE(wait_until([] { return errors.pending_error.load() == 5; }));
    key_down(' ');
    platform::sleep_ms(400);
    EXPECT_EQ(program_flags.stop_request.load(), 0);
    EXPECT_FALSE(program_thread_parked());
    EXPECT_EQ(pages.display_page->pixels[0], 100);
    EXPECT_TRUE(headless::shown_boxes().empty());

    program_flags.exit_in_progress.store(1);
    EXPECT_TRUE(wait_until(program_thread_parked));
    EXPECT_EQ(program_flags.stop_request.load(), 0);
}

TEST_F(program_end_test, window_closed_while_waiting_parks_the_program) {
    make_picture_screen(640, 480);
    start_end_statement();
    ASSERT_TRUE(wait_until(prompt_waiting));
    program_flags.exit_in_progress.store(1);
    EXPECT_TRUE(wait_until(program_thread_parked));
    EXPECT_EQ(program_flags.stop_request.load(), 0);
}

} // namespace
