// The constant colour tables new palettes are filled from, and the default colours.
// Threads: filled once at start-up, then only read.
#pragma once

#include <cstdint>

struct image_record;

// The colour tables. Start-up fills them (palettes_startup) before any other thread runs;
// afterwards the program thread only reads them.
struct palette_state {
    uint32_t default_palette[256] = {}; // VGA default colours, 0xAARRGGBB
    uint32_t ega_palette[64] = {};
};
extern palette_state palettes;

// Start-up: fills the three tables.
void palettes_startup();
// Fills a freshly cleared palette for the record's screen mode.
void apply_default_palette(image_record* record);
// Sets the write page's colours to the defaults of its screen mode.
void reset_page_colours();
// Default foreground and background colours of a screen mode.
void default_colours(uint32_t mode, uint32_t* foreground, uint32_t* background);
// Colour mask of a pixel depth: (1 << bits) - 1, all ones for 32 bits.
uint32_t colour_mask_of(uint32_t bits_per_pixel);
