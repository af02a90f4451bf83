// The coordinate window and pixel plotting on the write page, and the blend tables for
// 32-bit images.
// Threads: program thread; pixel stores are shared with the frame builder (pixel_access.h).
#pragma once

#include <cstdint>

// The blend tables' storage: taken once, with the first 32-bit image, by the program thread
// (build_blend_tables) and kept for the process; values computed by blend_tables_ready. Only
// the program thread reads them. Never reset: the storage would be lost.
struct plot_state {
    uint8_t* blend_table = nullptr; // 16 MiB
    uint8_t* alpha_table = nullptr; // 64 KiB
};
extern plot_state plot;

// passed tells which optional arguments were given; the screen orientation makes y grow
// downward.
enum : uint32_t { window_passed_corners = 1, window_passed_screen_orientation = 2 };
void set_window(float x1, float y1, float x2, float y2, uint32_t passed);
// A relative point is an offset from the graphics cursor. Without the colour the page's
// foreground colour is used (its background colour for plot_point_background).
enum : uint32_t { point_passed_relative = 1, point_passed_colour = 2 };
void plot_point(float x, float y, uint32_t colour, uint32_t passed);
void plot_point_background(float x, float y, uint32_t colour, uint32_t passed);
// Stores one colour at an already clipped pixel of the write page.
void write_pixel(int32_t px, int32_t py, uint32_t colour);
// Takes the tables' storage, once; on failure both stay null and no 32-bit image is made.
void build_blend_tables();
// Computes the tables' values the first time a store blends; the storage must exist.
void blend_tables_ready();
