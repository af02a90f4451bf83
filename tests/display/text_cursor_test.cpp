#include "runtime/display/frame_build.h"

#include <gtest/gtest.h>

namespace {

struct shape_case {
    int32_t first_line;
    int32_t last_line;
    int32_t cell_height;
    int32_t first_row;
    int32_t count;
};

// One or more cases per row of the cursor shape table, in its order.
constexpr shape_case shape_cases[] = {
    {1, 0, 16, 0, 0},                      // e = 0, s != 0: none
    {0, 0, 16, 0, 1},                      // e = 0, s = 0: top row
    {5, 2, 16, 2, 14},                     // e < s: row e to the bottom
    {9, 8, 8, 0, 0},                       //   starting below a short cell: nothing
    {3, 3, 16, 3, 1},                      // e = s <= 3
    {4, 4, 16, 14, 1},                     // e = s > 3: bottom-up, 16-row cells stop at row 14
    {4, 4, 14, 13, 1},  {6, 7, 16, 13, 2}, // s > 2, e - s = 1
    {6, 7, 8, 6, 2},    {3, 5, 16, 12, 3}, // s > 2, e - s = 2
    {4, 15, 16, 8, 8},                     // s > 2, e - s > 2: lower half
    {3, 13, 14, 7, 7},  {0, 3, 16, 0, 4},  // s <= 1, e <= 3
    {1, 2, 8, 1, 2},    {1, 7, 16, 1, 15}, // s <= 1, e > 3: to the bottom
    {0, 13, 14, 0, 14}, {2, 3, 16, 2, 2},  // s = 2, e = 3
    {2, 4, 16, 12, 3},                     // s = 2, e = 4: bottom-up 3
    {2, 4, 8, 5, 3},    {2, 9, 16, 2, 14}, // s = 2, e > 4
};

} // namespace

TEST(text_cursor_rows, each_form_of_the_shape_table) {
    for (const shape_case& c : shape_cases) {
        cursor_rows rows = text_cursor_rows(c.first_line, c.last_line, c.cell_height);
        EXPECT_EQ(rows.count, c.count)
            << "s " << c.first_line << " e " << c.last_line << " ch " << c.cell_height;
        if (c.count > 0) {
            EXPECT_EQ(rows.first_row, c.first_row)
                << "s " << c.first_line << " e " << c.last_line << " ch " << c.cell_height;
        }
    }
}

TEST(text_cursor_rows, stays_inside_the_cell_for_any_scan_lines) {
    for (int32_t height : {8, 14, 16})
        for (int32_t s = 0; s < 32; ++s)
            for (int32_t e = 0; e < 32; ++e) {
                cursor_rows rows = text_cursor_rows(s, e, height);
                ASSERT_GE(rows.count, 0);
                if (rows.count > 0) {
                    ASSERT_GE(rows.first_row, 0) << s << " " << e << " " << height;
                    ASSERT_LE(rows.first_row + rows.count, height) << s << " " << e;
                }
            }
}
