// Internals of build_frame shared by its parts: the caches of the last build, slot buffer
// growth, the newest finished frame, the text fonts and cursor shapes.
// Threads: display-loop thread only; newest_frame_index takes frame_store_lock.
#pragma once

#include "runtime/display/frames.h"

#include <cstdint>

struct image_record;

// What the last build used. A cache size of -1 means nothing is cached, so no page size
// matches it and the first page of each kind is always built. Display-loop thread only
// (frames_startup resets it before that thread exists).
struct frame_build_state {
    uint32_t palette_cache[256] = {};
    uint8_t* pixel_cache = nullptr;
    int64_t pixel_cache_size = -1;
    uint8_t* text_cache = nullptr;
    int64_t text_cache_size = -1;
    int32_t cursor_column = -1; // cursor cell shown by the last text build, 0-based, -1 none
    int32_t cursor_row = -1;
    int32_t blink_phase = 0;
    int32_t cursor_phase = 0;
};
extern frame_build_state frame_cache;

// Makes the slot's buffer hold width x height words and sets its size. False (and no
// buffer) when the size is out of range or the memory cannot be had.
bool grow_frame_buffer(software_frame* slot, int64_t width, int64_t height);

// Slot in state ready or shown with the largest stamp above 0, or -1.
int32_t newest_frame_index();

// Gives a cache buffer exactly n bytes; false (size -1, no buffer) on failure.
bool resize_cache(uint8_t** buffer, int64_t* size, int64_t n);

// A failed allocation may leave a cache out of step with the last frame: the next build
// then ignores the caches. Returns false, for the build that failed.
bool build_failed();

// Index of the first of n bytes of the page that differs from the cache, n when none.
int64_t first_difference(const uint8_t* page, const uint8_t* cache, int64_t n);

// Kind-specific builds into the reserved slot; true when a frame was finished.
bool build_text_frame(software_frame* slot, const image_record* page);
bool build_direct_frame(software_frame* slot, const image_record* page);
bool build_indexed_frame(software_frame* slot, const image_record* page);

// A built-in text font: cell size and where glyph c starts (8 bytes per glyph row).
struct text_font {
    int32_t number;
    int32_t cell_width;
    int32_t cell_height;
};
// False for a font number that is not one of 8, 9, 14, 15, 16 and 17.
bool text_font_of(int32_t font, text_font* out);

// Pixel rows of a cell that the text cursor fills: rows first_row to first_row + count - 1,
// already clipped to the cell; count 0 draws nothing.
struct cursor_rows {
    int32_t first_row;
    int32_t count;
};
cursor_rows text_cursor_rows(int32_t s, int32_t e, int32_t cell_height);
