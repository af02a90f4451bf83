// Building and releasing the pages of a screen; used by select_screen.
// Threads: program thread, under the frame builder hold when the display loop runs.
#pragma once

#include <cstdint>

struct text_size {
    int32_t columns;
    int32_t rows;
};

// Text grid of the current screen's page 0; 0 x 0 when there is no screen.
text_size current_text_size();
// Releases every page of the current screen; a program image that was the screen lives on.
void release_screen();
// Makes a new screen of a classic mode (0, 1, 2, 7-13) or of a live image (minus its index)
// and makes its page 0 all three current pages. 0 when page 0 could not be made.
int32_t build_screen(int32_t mode, text_size old_size);
