#include "tests/screen/text_fixture.h"

#include "runtime/screen/frame_sync.h"
#include "runtime/screen/plot.h"
#include "runtime/screen/text_print.h"

#include <functional>

namespace {

using page_written_test = text_print_fixture;

// The frame builder skips its comparison while no page was marked written, so a store into
// a page that left the mark alone would never reach the window.
TEST_F(page_written_test, every_store_into_a_page_marks_the_pages_written) {
    struct writer_case {
        const char* name;
        int bytes_per_pixel;
        bool text;
        std::function<void()> write;
    };
    const writer_case cases[] = {
        {"pixel, 1 byte", 1, false, [] { write_pixel(3, 2, 9); }},
        {"pixel, 4 bytes", 4, false, [] { write_pixel(3, 2, 0xFF102030u); }},
        {"pixel, 4 bytes blended", 4, false,
         [] {
             build_blend_tables();
             write_pixel(3, 2, 0x80102030u);
         }},
        {"glyph on a graphics page", 1, false, [] { draw_character('A'); }},
        {"character cell", 2, true, [] { draw_character('A'); }},
        {"scroll of a graphics page", 1, false, [] { new_line(); }},
        {"scroll of a text page", 2, true, [] { new_line(); }},
        {"clear of a graphics page", 4, false, [] { clear_write_page(); }},
        {"clear of a text page", 2, true, [] { clear_write_page(); }},
    };
    for (const writer_case& c : cases) {
        SCOPED_TRACE(c.name);
        guarded_page page(c.text ? 80 : 64, c.text ? 25 : 48, c.bytes_per_pixel, c.text);
        use(page);
        // On the region's last row, so that a new line scrolls.
        page.record.cursor_row = page.record.text_bottom_row;
        frame_sync.pages_written.store(0);
        c.write();
        EXPECT_EQ(frame_sync.pages_written.load(), 1);
    }
    frame_sync.pages_written.store(1);
}

} // namespace
