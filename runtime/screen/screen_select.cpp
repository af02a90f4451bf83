// new_image, select_screen and select_font.
#include "runtime/screen/screen_select.h"

#include "runtime/core/error.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/palette.h"
#include "runtime/screen/screen_build.h"

#include <cstring>

// The single selection state, read and written by screen_build.cpp as well as this file.
screen_select_state screen_selection;

namespace {
// A pending request counts as a mode change in select_screen even when mode 0 stays mode 0. This
// lets choose_text_layout apply the request.
bool text_size_requested() {
    return screen_selection.requested_text_columns != -1 ||
           screen_selection.requested_text_rows != -1 || screen_selection.requested_text_font != -1;
}

// The screen modes plus 32 and 256. select_screen rejects 32 and 256, since it accepts nothing
// above 13.
bool valid_new_image_mode(int32_t mode) {
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 32:
    case 256:
        return true;
    default:
        return false;
    }
}

// Built-in font numbers are accepted as they are. Numbers from 32 up must lie inside the loaded
// font table and have a non-zero entry.
bool valid_font(int32_t font) {
    switch (font) {
    case 8:
    case 9:
    case 14:
    case 15:
    case 16:
    case 17:
        return true;
    default:
        return font >= 32 && font < font_tables.font_table_size &&
               font_tables.loaded_font_table[font] != 0;
    }
}

// A new active or visual page: the write page's colours and text region start afresh.
void reset_write_page_text() {
    reset_page_colours();
    image_record* r = pages.write_page;
    r->text_top_row = 1;
    int32_t rows = page_text_rows(r);
    // A cursor below the page's last row returns to row 1. The region then spans rows 1 to rows -
    // 1, at least 1; for example, 25 rows give 1 to 24.
    if (r->cursor_row > rows) r->cursor_row = 1;
    r->text_bottom_row = static_cast<int16_t>(rows - 1 < 1 ? 1 : rows - 1);
}

// Reads the old grid before release_screen, because build_screen needs it after page 0 is gone.
// The new screen's page 0 becomes the active page, hence last_active_page = 0.
void change_screen(int32_t mode) {
    text_size old_size = current_text_size();
    release_screen();
    if (!build_screen(mode, old_size)) {
        // Out of memory for the new screen: fall back to the start-up text screen, which
        // lives in conventional memory, so the current pages never point at released records.
        raise_error(error_out_of_memory);
        // Failing even the start-up text screen leaves no pages at all, so this ends in a critical
        // error.
        if (!build_screen(0, text_size{0, 0})) critical_error(error_memory_image_table);
    }
    pages.write_page->graphics.turtle_angle = 0.0;
    pages.write_page->graphics.turtle_scale = 1.0;
    screen_selection.last_active_page = 0;
}

// Switches the write and source pages. A graphics page activated from another page number copies
// that page's whole graphics block, provided the number still exists on this screen.
void make_active(int32_t page, int32_t index) {
    pages.write_page_index = pages.source_page_index = index;
    pages.write_page = pages.source_page = image_at(index);
    reset_write_page_text();
    if (page == screen_selection.last_active_page) return;
    if (!pages.write_page->text_surface && screen_selection.last_active_page < pages.page_count) {
        if (image_record* from = image_at(pages.page_table[screen_selection.last_active_page]))
            pages.write_page->graphics = from->graphics;
    }
    screen_selection.last_active_page = page;
}
} // namespace

// Returns minus the new index. It returns 0 when an error is pending or the arguments are
// rejected, and -1 when create_image fails, which raises no error here.
image_handle new_image(int32_t width, int32_t height, int32_t mode, uint32_t passed) {
    if (error_pending()) return 0;
    bool mode_given = (passed & new_image_passed_mode) != 0;
    if (width <= 0 || height <= 0 || width > max_image_side || height > max_image_side ||
        (mode_given && !valid_new_image_mode(mode)) || (!mode_given && !pages.write_page)) {
        raise_error(error_illegal_function_call);
        return 0;
    }
    // Without a mode, the image takes the write page's mode and, below, its palette, font, colours
    // and print mode.
    if (!mode_given) mode = pages.write_page->screen_mode;
    int32_t index = create_image(width, height, mode);
    if (!index) return -1;
    if (!mode_given) {
        image_record* r = image_at(index);
        if (pages.write_page->palette && r->palette)
            std::memcpy(r->palette, pages.write_page->palette, 256 * sizeof(uint32_t));
        // Going through select_font applies its checks: a font that does not suit the new image
        // raises an error there.
        select_font(pages.write_page->font, -index, font_passed_handle);
        r->foreground_colour = pages.write_page->foreground_colour;
        r->background_colour = pages.write_page->background_colour;
        r->transparent_colour = pages.write_page->transparent_colour;
        r->alpha_disabled = pages.write_page->alpha_disabled;
        r->print_mode = pages.write_page->print_mode;
    }
    return -index;
}

// One decision over mode, pages and font, kept in the order the screen statement takes them.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void select_screen(int32_t mode, int32_t, int32_t active_page, int32_t visual_page, int32_t,
                   uint32_t passed) {
    if (error_pending()) return;
    // The start-up flag survives only a bare mode 0 selection with no other argument.
    if (screen_selection.startup_screen_unchanged && !(passed == screen_passed_mode && mode == 0))
        screen_selection.startup_screen_unchanged = 0;
    bool mode_given = (passed & screen_passed_mode) != 0;
    bool active_given = (passed & screen_passed_active_page) != 0;
    bool visual_given = (passed & screen_passed_visual_page) != 0;
    // An active page given alone also becomes the visual page.
    if (active_given && !visual_given) {
        visual_page = active_page;
        visual_given = true;
    }
    bool mode_change = false;
    int32_t current = pages.page_count > 0 ? pages.page_table[0] : 0;
    if (mode_given && mode < 0) {
        // Negates in 64 bits so that the smallest int32_t does not overflow.
        int64_t index = -static_cast<int64_t>(mode);
        image_record* r =
            index < image_next_unused_index() ? image_at(static_cast<int32_t>(index)) : nullptr;
        if (!r) {
            raise_error(error_invalid_handle);
            return;
        }
        // Selecting the image that is already page 0 changes nothing.
        if (index != current) {
            // Another page of the current screen would be released under itself.
            if (r->storage_flags & screen_page) {
                raise_error(error_illegal_function_call);
                return;
            }
            mode_change = true;
        }
    } else if (mode_given) {
        if ((mode >= 3 && mode <= 6) || mode > 13) {
            raise_error(error_illegal_function_call);
            return;
        }
        image_record* r = image_at(current);
        // A null record means there is no screen yet, as at start-up, which forces a build.
        mode_change = r == nullptr || r->screen_mode != mode || text_size_requested();
    }
    // Page numbers are checked before anything is created.
    if ((active_given && (active_page < 0 || active_page > max_page_number)) ||
        (visual_given && (visual_page < 0 || visual_page > max_page_number))) {
        raise_error(error_illegal_function_call);
        return;
    }
    bool page_change = false;
    bool display_change = mode_change;
    // After a mode change the pages are looked up only once the new screen exists. Here, a
    // page_index of 0 ends the call with nothing changed.
    if (!mode_change) {
        if (active_given) {
            int32_t index = page_index(active_page);
            if (!index) return;
            page_change = index != pages.write_page_index || index != pages.source_page_index;
        }
        if (visual_given) {
            int32_t index = page_index(visual_page);
            if (!index) return;
            display_change = index != pages.display_page_index;
            page_change = page_change || display_change;
        }
    }
    if (!mode_change && !page_change) return;
    // The frame builder reads the display page: hold it while that page may change.
    bool hold = display_change && frame_builder_running();
    if (hold) frame_build_hold_acquire();
    frame_sync.frame_cache_valid.store(0, std::memory_order_release);
    if (mode_change) change_screen(mode);
    if (active_given) {
        // Looked up again because change_screen may have replaced the page table.
        int32_t index = page_index(active_page);
        if (index && (index != pages.write_page_index || index != pages.source_page_index))
            make_active(active_page, index);
    }
    if (visual_given) {
        int32_t index = page_index(visual_page);
        if (index && index != pages.display_page_index) {
            pages.display_page_index = index;
            pages.display_page = image_at(index);
            reset_write_page_text();
        }
    }
    if (hold) frame_build_hold_release();
}

void select_font(int32_t font, image_handle handle, uint32_t passed) {
    if (error_pending()) return;
    image_record* target = pages.write_page;
    if (passed & font_passed_handle) {
        int32_t index = resolve_image_handle(handle);
        if (!index) return;
        target = image_at(index);
    }
    if (!target) return;
    if (!valid_font(font)) {
        raise_error(error_invalid_handle);
        return;
    }
    // Text surfaces only take monospaced fonts.
    if (target->text_surface && !(font_tables.font_flag_table[font] & font_monospace)) {
        raise_error(error_illegal_function_call);
        return;
    }
    // A graphics page, or a text image that is not the screen, changes alone through
    // set_page_font.
    if (!(target->text_surface && (target->storage_flags & screen_page))) {
        set_page_font(font, target);
        return;
    }
    // A text screen changes its font on every page at once; cursors and regions stay.
    bool hold = frame_builder_running();
    if (hold) frame_build_hold_acquire();
    frame_sync.frame_cache_valid.store(0, std::memory_order_release);
    for (int32_t page = 0; page < pages.page_count; ++page)
        if (image_record* r = image_at(pages.page_table[page])) r->font = font;
    if (hold) frame_build_hold_release();
}
