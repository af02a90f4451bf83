// Text output on the write page: the 1-based text cursor, the scrolling text region, the
// held line end, control characters, glyph cells on graphics pages and character cells on
// text pages.
// Threads: program thread only. Pixel and cell stores go through pixel_access.h because the
// display loop reads the same page for its frames without a lock.
#pragma once

#include "runtime/screen/image.h"
#include "runtime/strings/runtime_string.h"

#include <cstddef>
#include <cstdint>

// Text output's switches. Program thread only.
struct text_print_state {
    // Nonzero: control characters are drawn as glyphs instead of acting. Process-wide.
    int32_t control_characters_off = 0;
};
extern text_print_state text_output;

// Cell size in pixels (1 by 1 on text pages) and the whole cells that fit on a page.
// A font width of 0 (proportional) counts as 1 pixel; an unknown font gives 0 rows.
struct text_grid {
    int32_t cell_width;
    int32_t cell_height;
    int32_t columns;
    int32_t rows;
};
text_grid text_grid_of(const image_record* page);
// Bytes of the page's pixel or cell storage, 0 when it has none or an unknown layout
// (graphics pages hold 1 or 4 bytes per pixel, text pages 2 per cell).
size_t page_storage_bytes(const image_record* page);

// An error waits or no page is written to: text output then does nothing.
bool text_output_idle();
// Prints the bytes of s at the cursor (s is only read, never freed). line_end nonzero ends
// the line afterwards.
void print_string(const runtime_string* s, int32_t line_end);
// Cursor to column 1 of the next row, scrolling the text region when it passes the bottom.
void new_line();
// Draws code c in the cursor's cell without moving the cursor.
void draw_character(uint32_t c);
// Without the bounds (text_region_passed_bounds) the region is the whole page. Homes the
// cursor. Bad bounds raise error_illegal_function_call and change nothing.
enum : uint32_t { text_region_passed_bounds = 1 };
void set_text_region(int32_t top, int32_t bottom, uint32_t passed);
// Mode 2 turns control characters off, any other mode on.
void set_control_characters(int32_t mode);
// Clears the whole write page: graphics pages to the background colour, text pages to
// blank cells. The cursor is not moved.
void clear_write_page();
