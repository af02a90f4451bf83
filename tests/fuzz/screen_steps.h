// Random new_image, select_screen (every mode, image handles, pages, back to mode 0),
// select_font, set_window, plot_point and free_image: after every step the image table
// keeps its invariants and every failure is a raised error, never a crash.
#pragma once

#include "tests/fuzz/fuzz_input.h"
#include "tests/screen/screen_fixture.h"

#include <set>

class screen_steps : public screen_test {
  public:
    void run(fuzz_input& input);

  private:
    void step(fuzz_input& input);
    void create(fuzz_input& input);
    void release(fuzz_input& input);
    image_handle any_handle(fuzz_input& input);
    float any_coordinate(fuzz_input& input);
    void expect_valid_table(const char* after);

    std::set<int32_t> images_; // indices of the live images that are not screen pages
};
