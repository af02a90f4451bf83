// Current pages, the page table of the current screen, handle resolution and page fonts.
#include "runtime/screen/image.h"

#include "runtime/base/allocation.h"
#include "runtime/core/error.h"
#include "runtime/screen/fonts.h"

#include <cstdlib>
#include <cstring>

image_state pages;

namespace {
// A font without metrics counts as one-pixel cells.
int32_t at_least_one(int32_t value) { return value > 0 ? value : 1; }
} // namespace

int32_t page_table_reserve(int32_t entries) {
    if (entries <= pages.page_count) return 1;
    if (entries > pages.page_table_capacity) {
        int64_t wanted = entries < 64 ? 64 : entries + entries / 2;
        if (wanted > max_page_number + 1) wanted = max_page_number + 1;
        if (wanted < entries) return 0;
        auto* grown =
            static_cast<int32_t*>(runtime_realloc(pages.page_table, wanted * sizeof(int32_t)));
        if (!grown) return 0;
        pages.page_table = grown;
        pages.page_table_capacity = static_cast<int32_t>(wanted);
    }
    std::memset(pages.page_table + pages.page_count, 0,
                (entries - pages.page_count) * sizeof(int32_t));
    pages.page_count = entries;
    return 1;
}

int32_t page_text_rows(const image_record* record) {
    if (record->text_surface) return record->height;
    return record->height / at_least_one(font_cell_height(record->font));
}

int32_t page_text_columns(const image_record* record) {
    if (record->text_surface) return record->width;
    return record->width / at_least_one(font_cell_width(record->font));
}

int32_t set_page_font(int32_t font, image_record* record) {
    record->font = font;
    record->cursor_column = 1;
    record->cursor_row = 1;
    record->text_top_row = 1;
    int32_t rows = page_text_rows(record);
    record->text_bottom_row = static_cast<int16_t>(rows - 1 < 1 ? 1 : rows - 1);
    return 1;
}

void ensure_page(int32_t page) {
    if (page < 0) return;
    if (page > max_page_number) {
        raise_error(error_illegal_function_call);
        return;
    }
    if (!page_table_reserve(page + 1)) {
        raise_error(error_out_of_memory);
        return;
    }
    if (pages.page_table[page] != 0) return;
    image_record* first = image_at(pages.page_table[0]);
    if (!first) return;
    int32_t index = create_image(first->width, first->height, first->screen_mode);
    if (!index) return;
    image_record* record = image_at(index);
    if (record->bytes_per_pixel != 4) {
        // The pages of one screen share page 0's palette.
        std::free(record->palette);
        record->palette = first->palette;
        record->storage_flags &= ~palette_owned;
    }
    record->storage_flags |= screen_page;
    set_page_font(first->font, record);
    pages.page_table[page] = index;
}

int32_t page_index(int32_t page) {
    ensure_page(page);
    return (page >= 0 && page < pages.page_count) ? pages.page_table[page] : 0;
}

int32_t resolve_image_handle(image_handle handle) {
    if (handle >= 0) return page_index(handle);
    int64_t index = -static_cast<int64_t>(handle);
    if (index >= image_next_unused_index() || !image_at(static_cast<int32_t>(index))) {
        raise_error(error_invalid_handle);
        return 0;
    }
    return static_cast<int32_t>(index);
}

void set_write_page(image_handle handle) {
    if (error_pending()) return;
    int32_t index = resolve_image_handle(handle);
    if (!index) return;
    pages.write_page_index = index;
    pages.write_page = image_at(index);
}

void set_source_page(image_handle handle) {
    if (error_pending()) return;
    int32_t index = resolve_image_handle(handle);
    if (!index) return;
    pages.source_page_index = index;
    pages.source_page = image_at(index);
}

image_handle write_page_handle() { return -pages.write_page_index; }
image_handle source_page_handle() { return -pages.source_page_index; }
image_handle display_page_handle() { return -pages.display_page_index; }
