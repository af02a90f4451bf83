// The scan against a plain extended-precision reference: every pixel, the loop counts and
// the named samples. What an error does to the scan is in scan_error_decisions_test.cpp.
#include "app/program/mandelbrot_scan.h"
#include "tests/app/scan_fixture.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct reference_sample {
    float x, y;
    int iter;
    uint32_t colour;
};

// The program's arithmetic written plainly: float variables, extended expressions,
// double loop values, and the window mapping with the stored float scales and offsets.
struct reference_picture {
    std::vector<std::vector<reference_sample>> columns;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480, 0);
    long plots = 0;
    long iterations = 0;    // the sum of iter over all points
    long inside_points = 0; // points with iter = 1000

    reference_picture() {
        const float xmin = -2.5f, ymin = -1.5f, xmax = 1.0f, ymax = 1.5f;
        const float dx = static_cast<float>((static_cast<extended>(xmax) - xmin) / 640.0f);
        const float dy = static_cast<float>((static_cast<extended>(ymax) - ymin) / 480.0f);
        const float scale_x = 182.57142639160156f, offset_x = 456.4285583496094f;
        const float scale_y = -159.6666717529297f, offset_y = 239.5f;
        for (double xv = xmin; !(xv > xmax);) {
            const float x = static_cast<float>(xv);
            columns.emplace_back();
            for (double yv = ymin; !(yv > ymax);) {
                const float y = static_cast<float>(yv);
                float zr = 0, zi = 0;
                int iter = 0;
                while (static_cast<extended>(zr) * zr + static_cast<extended>(zi) * zi < 4 &&
                       iter < 1000) {
                    extended re =
                        static_cast<extended>(zr) * zr - static_cast<extended>(zi) * zi + x;
                    zi = static_cast<float>(extended(2) * zr * zi + y);
                    zr = static_cast<float>(re);
                    ++iter;
                }
                uint32_t colour = iter == 1000 ? 0 : static_cast<uint32_t>(iter + 32);
                iterations += iter;
                inside_points += iter == 1000;
                columns.back().push_back({x, y, iter, colour});
                int64_t px = round_to_integer(static_cast<extended>(x) * scale_x + offset_x);
                int64_t py = round_to_integer(static_cast<extended>(y) * scale_y + offset_y);
                if (px >= 0 && px < 640 && py >= 0 && py < 480)
                    pixels[static_cast<size_t>(py * 640 + px)] = static_cast<uint8_t>(colour);
                ++plots;
                yv = static_cast<double>(static_cast<extended>(y) + dy);
            }
            xv = static_cast<double>(static_cast<extended>(x) + dx);
        }
    }
};

const reference_picture& reference() {
    static const reference_picture picture;
    return picture;
}

// The scan as the tests below look at it, recorded once: a scan costs seconds (many times
// more under ThreadSanitizer) and the tests only read what it left. Statements are counted
// by line in an array, which keeps the count off the cost of every statement.
struct recorded_scan {
    static constexpr int32_t line_count = 32; // the program's lines are 5 to 30
    std::array<long, line_count> statements{};
    long other_lines = 0; // hook checks outside the program's lines
    std::vector<int32_t> first_lines;
    std::vector<std::vector<reference_sample>> columns;
    float last_x = NAN;
    long storage_behind = 0; // plotted values not yet in the variables' storage
    // The screen and the variables after the scan.
    image_handle write_handle = 0;
    bool display_is_write = false;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    float dx = 0, dy = 0;

    uint8_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    // The observer's calls.
    void statement(int32_t line) {
        if (line >= 0 && line < line_count)
            ++statements[static_cast<size_t>(line)];
        else
            ++other_lines;
        if (first_lines.size() < 200) first_lines.push_back(line);
    }
    void plotted(float x, float y, float iter, float colour) {
        const mandelbrot_variables& v = program_variables;
        if (*v.x != x || *v.y != y || *v.iter != iter || *v.colour != colour) ++storage_behind;
        if (columns.empty() || x != last_x) columns.emplace_back();
        last_x = x;
        columns.back().push_back({x, y, static_cast<int>(iter), static_cast<uint32_t>(colour)});
    }
};

// Runs the scan on the first call, from the fixture's fresh state.
const recorded_scan& recorded() {
    static const recorded_scan scan = [] {
        recorded_scan watch;
        mandelbrot_scan(watch);
        watch.write_handle = write_page_handle();
        watch.display_is_write = pages.display_page == pages.write_page;
        if (pages.write_page != nullptr) {
            watch.width = pages.write_page->width;
            watch.height = pages.write_page->height;
            const uint8_t* p = pages.write_page->pixels;
            watch.pixels.assign(p, p + static_cast<size_t>(watch.width * watch.height));
        }
        watch.dx = *program_variables.dx;
        watch.dy = *program_variables.dy;
        return watch;
    }();
    return scan;
}

TEST_F(mandelbrot_scan_test, picture_matches_the_reference_pixel_for_pixel) {
    const recorded_scan& scan = recorded();

    EXPECT_EQ(scan.write_handle, -12);
    EXPECT_TRUE(scan.display_is_write);
    ASSERT_EQ(scan.width, 640);
    ASSERT_EQ(scan.height, 480);
    long mismatches = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (scan.pixel(x, y) != reference().pixels[static_cast<size_t>(y * 640 + x)] &&
                ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(scan.pixel(x, y))
                              << ", expected " << int(reference().pixels[y * 640 + x]);
    EXPECT_EQ(mismatches, 0);
    for (int y = 0; y < 480; ++y)
        EXPECT_EQ(scan.pixel(639, y), 0) << "column 639 is never plotted, row " << y;
    for (int x = 0; x < 640; ++x)
        EXPECT_EQ(scan.pixel(x, 0), 0) << "row 0 is never plotted, column " << x;

    EXPECT_GT(reference().inside_points, 0);
    EXPECT_EQ(reference().plots, 640 * 480);
    EXPECT_EQ(scan.columns.size(), 640u);
    for (const auto& column : scan.columns)
        ASSERT_EQ(column.size(), 480u);
}

TEST_F(mandelbrot_scan_test, variables_loop_values_and_named_samples) {
    const recorded_scan& scan = recorded();
    ASSERT_EQ(scan.columns.size(), 640u);

    EXPECT_EQ(scan.dx, 0.0054687499068677425f);
    EXPECT_EQ(scan.dy, 0.0062500000931322575f);
    EXPECT_EQ(static_cast<double>(scan.dx), 0.0054687499068677425);
    EXPECT_EQ(static_cast<double>(scan.dy), 0.0062500000931322575);
    EXPECT_EQ(scan.columns[0][240].y, 3.45427543e-6f) << "row pass 241";

    struct named_sample {
        int column_pass, row_pass;
        float x, y;
        int iter;
        uint32_t colour;
    };
    const named_sample samples[] = {
        {1, 1, -2.5f, -1.5f, 1, 33},
        {640, 480, 0.99453199f, 1.4937569f, 2, 34},
        {321, 241, -0.74999678f, 3.4542754e-6f, 1000, 0},
        {201, 241, -1.4062439f, 3.4542754e-6f, 140, 172},
        {201, 242, -1.4062439f, 0.0062534544f, 28, 60},
        {301, 301, -0.85937130f, 0.37500325f, 7, 39},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(testing::Message() << "pass " << s.column_pass << ", " << s.row_pass);
        const reference_sample& got = scan.columns[s.column_pass - 1][s.row_pass - 1];
        EXPECT_FLOAT_EQ(got.x, s.x);
        EXPECT_FLOAT_EQ(got.y, s.y);
        EXPECT_EQ(got.iter, s.iter);
        EXPECT_EQ(got.colour & 255, s.colour);
        const reference_sample& want = reference().columns[s.column_pass - 1][s.row_pass - 1];
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
    }
    EXPECT_EQ(scan.pixel(0, 479), 33);
    EXPECT_EQ(scan.pixel(638, 1), 34);
    EXPECT_EQ(scan.pixel(200, 239), 60) << "the second sample of the column overwrites 172";
    EXPECT_EQ(scan.pixel(300, 180), 39);
}

// Every hook check in its place: the lines of the opening statements and of the first two
// points in order, and the count of every line over the whole scan, as the reference's
// step counts give them.
TEST_F(mandelbrot_scan_test, every_statement_reaches_its_hook_check) {
    const recorded_scan& scan = recorded();

    std::vector<int32_t> opening = {5, 5, 6, 7, 8, 9, 11, 12, 14, 15, 17};
    for (int row = 0; row < 2; ++row) {
        const reference_sample& s = reference().columns[0][static_cast<size_t>(row)];
        for (int32_t line : {18, 19, 20, 21, 22})
            opening.push_back(line);
        for (int step = 0; step < s.iter; ++step)
            for (int32_t line : {23, 24, 25, 26, 27})
                opening.push_back(line);
        opening.push_back(29);
        if (s.iter == 1000) opening.push_back(29);
        opening.push_back(30);
    }
    ASSERT_GE(scan.first_lines.size(), opening.size());
    EXPECT_EQ(std::vector<int32_t>(scan.first_lines.begin(),
                                   scan.first_lines.begin() + static_cast<long>(opening.size())),
              opening);

    // Line 5 has two statements, line 29 checks once per point and once more after its test
    // for a point in the set, line 23 checks at the top of every pass of its body.
    const long points = reference().plots, steps = reference().iterations;
    const long inside = reference().inside_points;
    const std::map<int32_t, long> expected = {{5, 2},       {6, 1},       {7, 1},
                                              {8, 1},       {9, 1},       {11, 1},
                                              {12, 1},      {14, 1},      {15, 1},
                                              {17, 640},    {18, points}, {19, points},
                                              {20, points}, {21, points}, {22, points},
                                              {23, steps},  {24, steps},  {25, steps},
                                              {26, steps},  {27, steps},  {29, points + inside},
                                              {30, points}};
    std::map<int32_t, long> counted;
    for (int32_t line = 0; line < recorded_scan::line_count; ++line)
        if (scan.statements[static_cast<size_t>(line)] != 0)
            counted[line] = scan.statements[static_cast<size_t>(line)];
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(scan.other_lines, 0) << "no other line reaches the hook";
    EXPECT_EQ(scan.storage_behind, 0) << "plotted values not written through to storage";
}

} // namespace
