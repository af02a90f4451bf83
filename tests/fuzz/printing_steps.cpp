/*
 * Prints random text on guarded pages of assorted shapes, with font, colours, text rows, cursor,
 * print mode and control-character settings drawn from the input, many outside the page. Each
 * round builds one page, may set a text region, prints, may start a new line and draw one
 * character, then asserts the page's guards are intact.
 */
#include "tests/fuzz/printing_steps.h"

#include <iterator>

namespace {
struct page_shape {
    int width, height, bytes_per_pixel;
    bool text;
};
} // namespace

void printing_steps::run(fuzz_input& input) {
    // Sizes down to 1 by 1 put the page edges inside nearly every character drawn.
    static const page_shape shapes[] = {
        {640, 480, 1, false}, {64, 48, 4, false}, {37, 23, 1, false}, {7, 5, 1, false},
        {8, 16, 1, false},    {80, 25, 2, true},  {3, 1, 2, true},    {1, 1, 1, false},
    };
    // Includes 0, a negative value and an oversized one besides the usual heights.
    static const int fonts[] = {8, 9, 14, 15, 16, 17, 0, 10, 40, -1, 1000};
    auto pick = [&](int low, int high) { return input.between(low, high); };

    for (int round = 0; !input.empty(); ++round) {
        const page_shape& shape = input.pick(shapes);
        guarded_page page(shape.width, shape.height, shape.bytes_per_pixel, shape.text);
        use(page);
        page.record.font = input.pick(fonts);
        page.record.print_mode = uint8_t(pick(0, 4));
        page.record.foreground_colour = input.word();
        page.record.background_colour = input.word();
        page.record.text_top_row = int16_t(pick(-3, 70));
        page.record.text_bottom_row = int16_t(pick(-3, 70));
        // One value in ten spans the whole int16 range; the rest stay just around the page.
        page.record.cursor_row = int16_t(pick(0, 9) == 0 ? pick(-32768, 32767) : pick(-3, 70));
        page.record.cursor_column = int16_t(pick(0, 9) == 0 ? pick(-32768, 32767) : pick(-3, 90));
        page.record.line_end_hold = uint8_t(pick(0, 1));
        font_tables.font_flag_table[16] =
            pick(0, 5) == 0 ? font_monospace | font_unicode : font_monospace;
        text_output.control_characters_off = pick(0, 1);

        std::string text(size_t(pick(0, 200)), '\0');
        for (char& byte : text) {
            byte = char(pick(0, 2) == 0 ? pick(0, 31) : pick(0, 255));
            if (byte == 7) byte = 9; // the bell's wait would only slow the run down
        }
        if (pick(0, 4) == 0) set_text_region(pick(-2, 40), pick(-2, 40), uint32_t(pick(0, 1)));
        // Clears an error left by an earlier round so it does not change how this print runs.
        errors.pending_error.store(0);
        print(text, pick(0, 1));
        if (pick(0, 3) == 0) new_line();
        if (pick(0, 3) == 0) draw_character(input.word());
        // ASSERT returns from run at the first round that wrote past the page.
        ASSERT_TRUE(page.guards_intact()) << "round " << round;
    }
}
