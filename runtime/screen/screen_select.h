// Creating images and selecting the screen: new_image, select_screen, select_font.
// Threads: program thread. A screen change holds the frame builder (frame_sync.h) while it
// replaces the pages the display loop reads.
#pragma once

#include "runtime/screen/image.h"

#include <atomic>
#include <cstdint>

// What the current screen was made from. Program thread only (screen changes and start-up).
struct screen_select_state {
    int32_t screen_is_image = 0; // 1: the screen is an image the program made, not a mode
    // 1 while the screen is still the one start-up selected; the first other selection
    // clears it.
    int32_t startup_screen_unchanged = 0;
    // Text grid asked for before the next text screen is built; -1 none.
    int32_t requested_text_columns = -1;
    int32_t requested_text_rows = -1;
    int32_t requested_text_font = -1;
    int32_t last_active_page = 0; // page the graphics state is copied from on a page change
};
extern screen_select_state screen_selection;

// passed tells which optional arguments were given; without the mode the write page's.
enum : uint32_t { new_image_passed_mode = 1 };
image_handle new_image(int32_t width, int32_t height, int32_t mode, uint32_t passed);
enum : uint32_t {
    screen_passed_mode = 1,
    screen_passed_colour_switch = 2,
    screen_passed_active_page = 4,
    screen_passed_visual_page = 8,
    screen_passed_fifth = 16,
};
void select_screen(int32_t mode, int32_t colour_switch, int32_t active_page, int32_t visual_page,
                   int32_t fifth, uint32_t passed);
// Without the handle the write page's font changes.
enum : uint32_t { font_passed_handle = 1 };
void select_font(int32_t font, image_handle handle, uint32_t passed);
