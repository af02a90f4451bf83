// The pages of a screen: the mode 0 text screen in conventional memory, the classic
// graphics modes, and program images made into the screen.
#include "runtime/screen/screen_build.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"

#include <cstring>

namespace {
// The 64 KiB of conventional memory that holds text pages. Pages that do not fit in it are made as
// ordinary images instead.
constexpr int32_t text_area_bytes = 65536;
// Mode 13 uses 320 by 200 one-byte pixels. This is the span zeroed when a mode 13 screen is built.
constexpr int32_t mode13_page_bytes = 64000;

struct text_layout {
    int32_t columns, rows, font;
};

bool is_size(text_size s, int32_t columns, int32_t rows) {
    return s.columns == columns && s.rows == rows;
}

// Uses up any pending text-size request by resetting each field it reads to -1, so the request
// shapes only one build. Without a request it keeps the old screen's shape. For example, with an
// old 80x43 screen and only 40 columns requested, the rows stay 43, the font becomes 14, and the
// 40-column rule then makes it 15.
text_layout choose_text_layout(text_size old) {
    text_layout t = {80, 25, 16};
    if (screen_selection.requested_text_columns != -1 &&
        screen_selection.requested_text_rows != -1 && screen_selection.requested_text_font != -1) {
        t = {screen_selection.requested_text_columns, screen_selection.requested_text_rows,
             screen_selection.requested_text_font};
        screen_selection.requested_text_columns = screen_selection.requested_text_rows =
            screen_selection.requested_text_font = -1;
    } else if (screen_selection.requested_text_columns != -1) {
        t.columns = screen_selection.requested_text_columns;
        screen_selection.requested_text_columns = -1;
        if (old.rows == 43)
            t = {t.columns, 43, 14};
        else if (old.rows == 50)
            t = {t.columns, 50, 8};
        if (t.columns == 40) t.font += 1;
    } else if (screen_selection.requested_text_rows != -1) {
        t.rows = screen_selection.requested_text_rows;
        screen_selection.requested_text_rows = -1;
        // Rows 43 and 50 take fonts 14 and 8, and any other row count takes 16. An old 40-column
        // screen keeps 40 columns and adds 1 to the font number.
        t.font = t.rows == 43 ? 14 : t.rows == 50 ? 8 : 16;
        if (old.columns == 40) {
            t.columns = 40;
            t.font += 1;
        }
    } else if (is_size(old, 80, 50) || is_size(old, 80, 43)) {
        t = {80, old.rows, 8};
    } else if (is_size(old, 40, 50) || is_size(old, 40, 43)) {
        t = {40, old.rows, 9};
    } else if (is_size(old, 40, 25)) {
        t = {40, 25, 17};
    }
    // Requests outside the record's limits fall back to the start-up size.
    if (t.columns < 1 || t.rows < 1 || t.columns > max_image_side || t.rows > max_image_side)
        t = {80, 25, 16};
    return t;
}

// Marks the record as a screen page and makes it the write, source and display page. Mode screens
// and program images made into the screen both come through here.
void become_page0(int32_t index) {
    pages.page_table[0] = index;
    image_record* r = image_at(index);
    r->storage_flags |= screen_page;
    pages.write_page_index = pages.source_page_index = pages.display_page_index = index;
    pages.write_page = pages.source_page = pages.display_page = r;
}

int32_t build_text_screen(text_size old) {
    text_layout t = choose_text_layout(old);
    // Each cell takes two bytes, a character and an attribute, matching the fill loop below.
    int64_t page_bytes = static_cast<int64_t>(t.columns) * t.rows * 2;
    // The classic 25-row screens: their own fonts, pages on 2 KB and 4 KB boundaries.
    if (t.rows == 25 && t.columns == 40) {
        t.font = 17;
        page_bytes = 2048;
    } else if (t.rows == 25 && t.columns == 80) {
        t.font = 16;
        page_bytes = 4096;
    }
    // At most 8 pages go in the area. For example, 80x50 needs 8000 bytes, and 65536 / 8000 = 8,
    // so all eight fit. A 4096-byte 80x25 page would fit 16 and is capped at 8.
    int64_t in_area = text_area_bytes / page_bytes;
    if (in_area > 8) in_area = 8;
    if (!page_table_reserve(8)) return 0;
    uint8_t* area = conventional_memory + text_screen_memory;
    for (int32_t page = 0; page < 8; ++page) {
        int32_t index = page < in_area
                            ? init_image_record(area + page * page_bytes, t.columns, t.rows, 0)
                            : create_image(t.columns, t.rows, 0);
        if (!index) {
            // A screen short of a page is no screen: the pages made so far go back.
            for (int32_t made = 0; made < page; ++made) {
                destroy_image(pages.page_table[made]);
                pages.page_table[made] = 0;
            }
            return 0;
        }
        image_record* r = image_at(index);
        set_page_font(t.font, r);
        r->storage_flags |= screen_page;
        pages.page_table[page] = index;
    }
    // Fills the whole 64 KiB area with character 32 and attribute 7, not only the pages placed in
    // it.
    for (int32_t i = 0; i < text_area_bytes; i += 2) {
        area[i] = 32;
        area[i + 1] = 7;
    }
    if (!pages.page_table[0]) return 0;
    become_page0(pages.page_table[0]);
    return 1;
}

int32_t build_graphics_screen(int32_t mode, text_size old) {
    int32_t index = 0;
    switch (mode) {
    case 13:
        index = init_image_record(conventional_memory + mode13_screen_memory, 320, 200, 13);
        // The mode 13 record wraps conventional memory rather than new storage, so its 64000 bytes
        // are zeroed here.
        if (index) std::memset(conventional_memory + mode13_screen_memory, 0, mode13_page_bytes);
        break;
    case 11:
    case 12:
        index = create_image(640, 480, mode);
        // Keeps font 8 when the previous text grid was 80x60; modes 9 and 10 below do the same for
        // 80x43.
        if (index && is_size(old, 80, 60)) set_page_font(8, image_at(index));
        break;
    case 9:
    case 10:
        index = create_image(640, 350, mode);
        if (index && is_size(old, 80, 43)) set_page_font(8, image_at(index));
        break;
    case 2:
    case 8:
        index = create_image(640, 200, mode);
        break;
    default: // 1 and 7
        index = create_image(320, 200, mode);
        break;
    }
    if (!index) return 0;
    become_page0(index);
    return 1;
}
} // namespace

// change_screen calls this before release_screen, so the new screen can take the old grid's shape.
text_size current_text_size() {
    image_record* first = pages.page_count > 0 ? image_at(pages.page_table[0]) : nullptr;
    if (!first) return {0, 0};
    return {page_text_columns(first), page_text_rows(first)};
}

// Destroys pages 1 onward first, then page 0, unless page 0 is a program image, which only loses
// its screen_page mark. Afterwards the table holds one empty entry, and the early return treats
// that as no screen.
void release_screen() {
    if (pages.page_count < 1 || pages.page_table[0] == 0) return;
    for (int32_t page = 1; page < pages.page_count; ++page)
        if (pages.page_table[page]) destroy_image(pages.page_table[page]);
    if (screen_selection.screen_is_image) {
        if (image_record* first = image_at(pages.page_table[0]))
            first->storage_flags &= ~screen_page;
    } else {
        destroy_image(pages.page_table[0]);
    }
    screen_selection.screen_is_image = 0;
    pages.page_count = 1;
    pages.page_table[0] = 0;
}

// A negative mode is minus an image index and is used as given. select_screen has already checked
// that the index exists and is not a page of another screen.
int32_t build_screen(int32_t mode, text_size old_size) {
    if (mode < 0) {
        become_page0(-mode);
        screen_selection.screen_is_image = 1;
        return 1;
    }
    if (mode == 0) return build_text_screen(old_size);
    return build_graphics_screen(mode, old_size);
}
