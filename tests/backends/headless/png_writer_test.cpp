#include "runtime/backends/headless/png_writer.h"
#include "runtime/backends/headless/window_host_headless.h"
#include "runtime/base/module_state.h"
#include "runtime/display/display_loop.h"
#include "tests/display/frame_test_support.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string temp_png_path() { return "/tmp/mandel_png_test_" + std::to_string(getpid()) + ".png"; }

} // namespace

TEST(write_frame_png, writes_8_bit_rgb_that_reads_back_equal) {
    const int32_t width = 640;
    const int32_t height = 480;
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    pixels[0] = 0x00ABCDEF; // alpha is dropped, colour kept
    std::string path = temp_png_path();
    std::string error;
    ASSERT_TRUE(write_frame_png(path.c_str(), pixels.data(), width, height, &error)) << error;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_LINEAR, 0u) << "8-bit samples";
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    int32_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        wrong += rgb[i * 3] != uint8_t(pixels[i] >> 16) ||
                 rgb[i * 3 + 1] != uint8_t(pixels[i] >> 8) || rgb[i * 3 + 2] != uint8_t(pixels[i]);
    EXPECT_EQ(wrong, 0);
    std::remove(path.c_str());
}

TEST(write_frame_png, reports_a_path_it_cannot_write) {
    uint32_t pixel = 0xFF102030;
    std::string error;
    EXPECT_FALSE(write_frame_png("/nonexistent-dir/x.png", &pixel, 1, 1, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(write_frame_png("/tmp/never.png", nullptr, 0, 0, &error));
    EXPECT_FALSE(error.empty());
}

namespace {

class snapshot_test : public frame_fixture {
  protected:
    void TearDown() override {
        reset_state(display_flags);
        frame_fixture::TearDown();
    }
};

} // namespace

// The picture with the prompt is often built before the program announces its key wait;
// the snapshot must still come from a build that started after it.
TEST_F(snapshot_test, takes_the_first_frame_built_after_the_prompt) {
    auto page = make_graphics_page(16, 8, 8);
    show(page.get());
    snapshot_watch watch;

    ASSERT_GE(build(), 0);                // picture with the prompt, stamp 1
    EXPECT_EQ(snapshot_step(&watch), -1); // shown, but the prompt is not announced yet
    display_flags.end_prompt_waiting.store(1);
    EXPECT_EQ(snapshot_step(&watch), -1);
    EXPECT_EQ(snapshot_step(&watch), -1);

    EXPECT_EQ(build(), -1);               // nothing changed: stamp 2 released
    EXPECT_EQ(snapshot_step(&watch), -1); // builds from now on start after the prompt
    int32_t built = build();              // asked for even though nothing changed
    ASSERT_GE(built, 0);
    int32_t slot = snapshot_step(&watch);
    ASSERT_EQ(slot, built);
    EXPECT_EQ(frames.frame_store[slot].stamp, 3u);
    EXPECT_EQ(frames.frame_store[slot].state, frame_shown);

    page_store8(page->pixels.data(), 9);
    ASSERT_GE(build(), 0);
    EXPECT_EQ(snapshot_step(&watch), -1) << "only one snapshot";
}
