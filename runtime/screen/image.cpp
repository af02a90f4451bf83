// Current pages, pages made on demand, handle resolution and freeing images by handle.
#include "runtime/screen/image.h"

#include "runtime/core/error.h"

#include <cstdlib>

// Makes page n on demand with page 0's size and mode. Negative numbers are ignored, and numbers
// above max_page_number raise error_illegal_function_call. The table is grown to page + 1 entries
// first so the lookup below stays in range. An existing page, or a missing page 0, leaves
// everything unchanged.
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
        // Clearing palette_owned keeps destroy_image from freeing page 0's palette through this
        // page.
        record->storage_flags &= ~palette_owned;
    }
    // Marks a screen page, which free_image refuses to free.
    record->storage_flags |= screen_page;
    set_page_font(first->font, record);
    pages.page_table[page] = index;
}

int32_t page_index(int32_t page) {
    ensure_page(page);
    return (page >= 0 && page < pages.page_count) ? pages.page_table[page] : 0;
}

// Non-negative handles are page numbers, and handle -n names image index n: -10 resolves to 10
// when index 10 is live. Negating in 64 bits keeps the most negative int32 from overflowing; its
// index, 2^31, is then rejected by the bound check.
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

// Current pages report their negated index, so resolve_image_handle turns the handle back into the
// same index.
image_handle write_page_handle() { return -pages.write_page_index; }
image_handle source_page_handle() { return -pages.source_page_index; }
image_handle display_page_handle() { return -pages.display_page_index; }

// Screen pages cannot be freed. If the freed image is the write or source page, that role moves to
// the display page before the record is released.
void free_image(image_handle handle, uint32_t passed) {
    if (error_pending()) return;
    int32_t index = pages.write_page_index;
    if (passed & free_image_passed_handle) {
        if (handle >= 0) {
            raise_error(error_illegal_function_call);
            return;
        }
        // Hardware images are not made on this program's road; their handles resolve to
        // error_invalid_handle like any other index never handed out.
        index = resolve_image_handle(handle);
        if (!index) return;
    }
    image_record* r = image_at(index);
    if (!r) return;
    if (r->storage_flags & screen_page) {
        raise_error(error_illegal_function_call);
        return;
    }
    // Done before destroy_image so write_page and source_page never keep a pointer to the cleared
    // record.
    if (index == pages.write_page_index) set_write_page(display_page_handle());
    if (index == pages.source_page_index) set_source_page(display_page_handle());
    destroy_image(index);
}
