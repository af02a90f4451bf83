// The default VGA, EGA and mode 10 colour tables, new images' palettes and default colours.
#include "runtime/screen/palette.h"

#include "runtime/screen/image.h"

// Filled by palettes_startup; apply_default_palette copies new palettes from it.
palette_state palettes;

namespace {
// 6-bit DAC level to 8 bits: round(v * 255 / 63); the quotient never ends in one half.
uint32_t level8(uint32_t v) { return (v * 255 + 31) / 63; }

// Packs three 6-bit levels into an opaque 0xAARRGGBB colour. Level 42 becomes (42 * 255 + 31) / 63
// = 170 = 0xAA, and level 21 becomes 85 = 0x55.
uint32_t vga_colour(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | level8(r) << 16 | level8(g) << 8 | level8(b);
}

// The sixteen standard colours as 6-bit levels (0, 21 = 0x55, 42 = 0xAA, 63 = 0xFF).
constexpr uint8_t standard_levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
// Sixteen grey levels from black to white, for entries 16 to 31.
constexpr uint8_t grey_levels[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// Five levels L0 < ... < L4 of each of the nine hue runs.
constexpr uint8_t run_levels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
// One trip around the hue circle from blue: level numbers for red, green and blue.
constexpr uint8_t hue_steps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
// ega_palette entry used for each of mode 9's sixteen colours.
constexpr uint8_t mode9_from_ega[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
} // namespace

// default_palette gets 16 standard colours, then 16 greys. Next come nine runs of 24 hue steps,
// which fill entries 32 to 247 since 32 + 9 * 24 = 248, and entries 248 to 255 are opaque black.
// ega_palette is built afterwards from bits alone.
void palettes_startup() {
    for (int i = 0; i < 16; ++i)
        palettes.default_palette[i] =
            vga_colour(standard_levels[i][0], standard_levels[i][1], standard_levels[i][2]);
    for (int i = 0; i < 16; ++i)
        palettes.default_palette[16 + i] =
            vga_colour(grey_levels[i], grey_levels[i], grey_levels[i]);
    // Each hue step gives a level number per channel, looked up in the run's five levels. Run 0,
    // step 1 gives levels (16, 0, 63) for entry 33.
    for (int run = 0; run < 9; ++run)
        for (int step = 0; step < 24; ++step) {
            const uint8_t* l = run_levels[run];
            const uint8_t* h = hue_steps[step];
            palettes.default_palette[32 + run * 24 + step] = vga_colour(l[h[0]], l[h[1]], l[h[2]]);
        }
    for (int i = 248; i < 256; ++i)
        palettes.default_palette[i] = 0xFF000000u;

    // Bits 2, 1 and 0 of the colour number add 0xAA to red, green and blue; bits 5, 4 and 3 add
    // 0x55. Colour 20 (bits 4 and 2) gives 0xFFAA5500.
    for (uint32_t i = 0; i < 64; ++i) {
        auto channel = [i](uint32_t low_bit, uint32_t high_bit) {
            return ((i >> low_bit) & 1 ? 0xAAu : 0u) + ((i >> high_bit) & 1 ? 0x55u : 0u);
        };
        palettes.ega_palette[i] =
            0xFF000000u | channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
    }
}

// Skips 32-bit images and records without a palette. Only the entries the mode uses are written;
// the rest keep what they held, zero for a palette from runtime_calloc.
void apply_default_palette(image_record* record) {
    if (record->bytes_per_pixel == 4 || !record->palette) return;
    uint32_t* palette = record->palette;
    switch (record->screen_mode) {
    case 1: {
        // Mode 1 takes default entries 0, 3, 5 and 7.
        constexpr int cga[4] = {0, 3, 5, 7};
        for (int i = 0; i < 4; ++i)
            palette[i] = palettes.default_palette[cga[i]];
        break;
    }
    case 2:
    case 11:
        palette[0] = 0x00000000u;
        palette[1] = 0x00FFFFFFu;
        break;
    case 9:
        for (int i = 0; i < 16; ++i)
            palette[i] = palettes.ega_palette[mode9_from_ega[i]];
        break;
    case 10:
        // Attribute numbers, not colours.
        palette[4] = 0;
        palette[5] = 4;
        palette[6] = 6;
        palette[7] = 8;
        break;
    case 13:
    case 256:
        for (int i = 0; i < 256; ++i)
            palette[i] = palettes.default_palette[i];
        break;
    case 0:
    case 7:
    case 8:
    case 12:
        for (int i = 0; i < 16; ++i)
            palette[i] = palettes.default_palette[i];
        break;
    default:
        break;
    }
}

// Modes not listed get foreground 15 on background 0. Mode 32 uses full 0xAARRGGBB colours, opaque
// white on opaque black, instead of palette numbers.
void default_colours(uint32_t mode, uint32_t* foreground, uint32_t* background) {
    *foreground = 15;
    *background = 0;
    switch (mode) {
    case 0:
        *foreground = 7;
        break;
    case 1:
    case 10:
        *foreground = 3;
        break;
    case 2:
    case 11:
        *foreground = 1;
        break;
    case 32:
        *foreground = 0xFFFFFFFFu;
        *background = 0xFF000000u;
        break;
    default:
        break;
    }
}

// Does nothing before a write page exists; the draw colour follows the new foreground.
void reset_page_colours() {
    if (!pages.write_page) return;
    default_colours(pages.write_page->screen_mode, &pages.write_page->foreground_colour,
                    &pages.write_page->background_colour);
    pages.write_page->draw_colour = pages.write_page->foreground_colour;
}

// 4 bits give 0xF. 32 bits are handled apart because shifting a 32-bit 1 by 32 is undefined.
uint32_t colour_mask_of(uint32_t bits_per_pixel) {
    return bits_per_pixel < 32 ? (1u << bits_per_pixel) - 1 : 0xFFFFFFFFu;
}
