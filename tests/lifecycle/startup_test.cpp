// Start-up: the executable folder, the command line, and the state it prepares.
#include "runtime/core/time_base.h"
#include "runtime/lifecycle/startup.h"

#include "tests/core/core_test_support.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/core/time_base.h"
#include "runtime/input/keyboard.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"
#include "runtime/strings/runtime_string.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

TEST(process_startup, executable_folder) {
    struct folder_case {
        const char* path;
        const char* folder;
    };
    const folder_case cases[] = {
        {"/usr/local/bin/mandelbrot", "/usr/local/bin"},
        {"C:\\programs\\mandel.exe", "C:\\programs"},
        {"C:mandel.exe", "C:"},
        {"mandelbrot", "mandelbrot"},
        {"/mandelbrot", "/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(executable_folder(c.path), c.folder) << c.path;
}

TEST(process_startup, arguments_are_joined_with_single_blanks) {
    char program[] = "mandelbrot", a[] = "one", b[] = "two words", c[] = "";
    char* none[] = {program, nullptr};
    char* some[] = {program, a, b, c, nullptr};
    EXPECT_EQ(join_arguments(1, none), "");
    EXPECT_EQ(join_arguments(4, some), "one two words ");
}

class startup_prepare_test : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_state(program_flags);
        reset_state(errors);
        original_directory = get_current_dir_name();
        for (auto key : {platform::system_key::caps_lock, platform::system_key::shift_left,
                         platform::system_key::scroll_lock})
            headless::set_key_state(key, 0);
    }
    void TearDown() override {
        for (auto key : {platform::system_key::caps_lock, platform::system_key::shift_left,
                         platform::system_key::scroll_lock})
            headless::set_key_state(key, 0);
        if (chdir(original_directory) != 0)
            ADD_FAILURE() << "could not return to " << original_directory;
        free(original_directory);
        reset_state(frame_sync);
    }
    char* original_directory = nullptr;
};

TEST_F(startup_prepare_test, prepares_the_runtime_in_order) {
    headless::set_key_state(platform::system_key::caps_lock, platform::key_state_toggled);
    headless::set_key_state(platform::system_key::shift_left, platform::key_state_down);
    headless::set_key_state(platform::system_key::scroll_lock, platform::key_state_toggled);
    char program[] = "/proc/mandelbrot", a[] = "-x", b[] = "y";
    char* argv[] = {program, a, b, nullptr};
    runtime_prepare(3, argv);

    ASSERT_NE(startup.command_line, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(startup.command_line->data),
                          static_cast<size_t>(startup.command_line->length)),
              "-x y");
    // The test binary's own folder becomes the working directory.
    std::string expected = executable_folder(platform::executable_path());
    char* now = get_current_dir_name();
    EXPECT_EQ(std::string(now), expected);
    free(now);

    // Key seeding: Caps Lock on and left Shift down reach the BIOS flags; Scroll Lock's
    // toggle is the pseudo-key.
    EXPECT_EQ(key_is_held(key_caps_lock), 1);
    EXPECT_EQ(key_is_held(key_shift_left), 1);
    EXPECT_EQ(key_is_held(key_scroll_lock_on), 1);
    EXPECT_EQ(conventional_memory[bios_keyboard_flags_0] & 0x52, 0x52);
    EXPECT_EQ(conventional_memory[bios_key_buffer_head], 30);
    EXPECT_EQ(conventional_memory[bios_key_buffer_tail], 30);

    // The start-up text screen is shown, and the next image is index 12.
    ASSERT_NE(pages.display_page, nullptr);
    EXPECT_EQ(pages.display_page_index, 2);
    EXPECT_EQ(pages.display_page->text_surface, 1);
    EXPECT_EQ(screen_selection.startup_screen_unchanged, 1);
    EXPECT_EQ(new_image(640, 480, 256, new_image_passed_mode), -12);

    EXPECT_GE(clock_base.midnight_offset_ms, 0);
    EXPECT_LT(clock_base.midnight_offset_ms, 86400000);
    EXPECT_EQ(clock_base.midnight_offset_ms % 1000, 0);
    // The base is the start of a wall-clock second: counted on from it with the millisecond
    // clock, it gives the time of day now, to within scheduling delays.
    timespec now_wall{};
    clock_gettime(CLOCK_REALTIME, &now_wall);
    int64_t counted =
        clock_base.midnight_offset_ms + (platform::millisecond_clock() - clock_base.clock_start_ms);
    tm local{};
    ASSERT_NE(localtime_r(&now_wall.tv_sec, &local), nullptr);
    int64_t now_ms = local.tm_hour * 3600000LL + local.tm_min * 60000LL + local.tm_sec * 1000LL +
                     now_wall.tv_nsec / 1000000;
    int64_t apart = (now_ms - counted) % 86400000;
    if (apart > 43200000) apart -= 86400000;
    if (apart < -43200000) apart += 86400000;
    EXPECT_LT(std::abs(apart), 100) << "the base second began " << apart << " ms off";
}

TEST(process_startup, millisecond_clock_counts_wall_time) {
    int64_t before = platform::millisecond_clock();
    platform::sleep_ms(50); // sleeping uses no processor time
    EXPECT_GE(platform::millisecond_clock() - before, 45);
}

} // namespace
