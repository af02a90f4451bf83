// Image records, the image table with its reused indices, handles, the page table of the
// current screen and the three current pages.
// Threads: records are created, changed and released by the program thread only. The
// display loop reads the display page's record and pixels while the program draws;
// records never move (the table grows in fixed chunks), and screen changes that free
// storage happen under the frame_build_hold handshake.
#pragma once

#include <cstdint>

// How graphics coordinates map to pixels.
enum : uint8_t { coordinates_pixels = 0, coordinates_view_port = 1, coordinates_window = 2 };

// Fields from view_x1 to turtle_scale, copied between pages as one unit.
struct graphics_state_block {
    int32_t view_x1, view_y1, view_x2, view_y2;
    int32_t view_offset_x, view_offset_y;
    float graphics_x, graphics_y;
    uint8_t coordinate_mode; // coordinates_*
    float scale_x, scale_y;
    float offset_x, offset_y;
    float window_x1, window_y1, window_x2, window_y2;
    double turtle_angle;
    double turtle_scale;
};

// Which pixels of a character cell printing writes.
enum : uint8_t { print_glyph_pixels = 1, print_background_pixels = 2 };

enum : uint32_t {
    palette_owned = 1u << 0,
    screen_page = 1u << 1,
    pixels_owned = 1u << 2,
};

struct image_record {
    void* lock_reference;
    uint64_t lock_id;
    uint8_t in_use;
    uint8_t text_surface;
    uint8_t console_surface;
    uint16_t width; // pixels, or character cells on a text surface
    uint16_t height;
    uint8_t bytes_per_pixel;
    uint8_t bits_per_pixel;
    uint32_t colour_mask;
    uint16_t screen_mode;
    uint32_t foreground_colour;
    uint32_t background_colour;
    uint32_t draw_colour;
    int32_t font;
    int16_t text_top_row;
    int16_t text_bottom_row;
    int16_t cursor_column;
    int16_t cursor_row;
    uint8_t cursor_visible;
    uint8_t cursor_first_line;
    uint8_t cursor_last_line;
    uint8_t* pixels;
    uint32_t storage_flags;
    uint32_t* palette; // 256 entries 0xAARRGGBB; none for 32-bit images
    int32_t transparent_colour;
    uint8_t alpha_disabled;
    uint8_t line_end_hold;
    uint8_t print_mode; // print_glyph_pixels, print_background_pixels or both
    graphics_state_block graphics;
};

using image_handle = int32_t;

// Hardware-image handles: handle + 16777216 is an index in the hardware-image list.
constexpr int32_t hardware_handle_first = -16777216;
constexpr int32_t hardware_handle_last = -8388609;

// Allocates the table (4096 records), the free index stack and the page table.
void image_table_init();
// Start-up: clears the table and takes indices 0 and 1 as never-live records.
void image_table_startup();

int32_t new_image_index();
int32_t release_image_index(int32_t index);
int32_t init_image_record(uint8_t* storage, int32_t width, int32_t height, int32_t mode);
int32_t create_image(int32_t width, int32_t height, int32_t mode);
// Without the handle the write page is freed.
enum : uint32_t { free_image_passed_handle = 1 };
void free_image(image_handle handle, uint32_t passed);
// Index of the image a handle names, or 0 (after error_invalid_handle for a bad negative handle).
int32_t resolve_image_handle(image_handle handle);
void ensure_page(int32_t page);
int32_t set_page_font(int32_t font, image_record* record);
void set_write_page(image_handle handle);
void set_source_page(image_handle handle);
image_handle write_page_handle();
image_handle source_page_handle();
image_handle display_page_handle();

// Record of a live index (nullptr otherwise); addresses never change.
image_record* image_at(int32_t index);
int32_t image_next_unused_index();

// Limits: indices stop below the hardware-image handle range (reaching it is the critical
// error_memory_image_table); widths and heights fit the records' 16-bit fields; page numbers
// stop at max_page_number (error_illegal_function_call beyond it).
constexpr int32_t image_index_limit = 8388608;
constexpr int32_t max_image_side = 65535;
constexpr int32_t max_page_number = 65535;

// Frees the storage the record owns and releases its index (no checks, no error).
void destroy_image(int32_t index);
// Makes the page table hold at least entries entries (new ones 0); 0 when it cannot grow.
int32_t page_table_reserve(int32_t entries);
// ensure_page, then the page's index; 0 when the page does not exist.
int32_t page_index(int32_t page);
// Text grid of an image: cells on a text surface, else pixels / the font's cell size.
int32_t page_text_rows(const image_record* record);
int32_t page_text_columns(const image_record* record);

// The screen's current pages and its page table. Program thread writes every field (screen
// changes, page selection); the display loop reads display_page while it builds a frame,
// with screen changes that replace it done under the frame_build_hold handshake
// (frame_sync.h).
struct image_state {
    // The pages that drawing writes to and reads from: program thread only.
    int32_t write_page_index = 0;
    image_record* write_page = nullptr;
    int32_t source_page_index = 0;
    image_record* source_page = nullptr;
    // The page frames show: program thread writes it under the hold; display loop reads.
    int32_t display_page_index = 0;
    image_record* display_page = nullptr;
    // page_table[n] is the index of page n, 0 when not created; page_count entries are in
    // use out of page_table_capacity. Program thread only.
    int32_t* page_table = nullptr;
    int32_t page_count = 0;
    int32_t page_table_capacity = 0;
};
extern image_state pages;

// Start-up's screen part: font tables, the cleared image table, the palettes, the mode 0
// text screen (indices 2 to 9) and the two 32-bit images (indices 10 and 11).
void screen_startup();
