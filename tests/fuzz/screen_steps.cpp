/*
 * Drives the screen and image runtime from fuzzer bytes and checks the image table after every
 * call. run first adopts the images that already exist and are not screen pages, then calls step
 * until the input runs out or an expectation fails. Each step picks one of create, select_screen,
 * select_font, set_window, plot_point or release. images_ holds the indices of the program images
 * the test owns, and expect_valid_table checks that set against the image table and the page
 * table. At the end the screen is put back to mode 0 and every tracked image is freed, and the
 * table must still pass the same checks.
 */
#include "tests/fuzz/screen_steps.h"

#include "runtime/core/program_flags.h"
#include "runtime/screen/plot.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <string>

namespace {

// Searches only the first page_count entries, so an index left in the table past page_count does
// not count as listed.
bool listed_in_page_table(int32_t index) {
    return std::find(pages.page_table, pages.page_table + pages.page_count, index) !=
           pages.page_table + pages.page_count;
}

} // namespace

void screen_steps::run(fuzz_input& input) {
    // The loop starts at 2 because expect_valid_table requires indices 0 and 1 to hold no record.
    // Images made before the run are adopted so the final cleanup frees them and the table check
    // does not report them as unnamed.
    for (int32_t index = 2; index < image_next_unused_index(); ++index)
        if (image_record* r = image_at(index); r && !(r->storage_flags & screen_page))
            images_.insert(index);
    expect_valid_table("start-up");
    // The loop stops at the first failure, so later steps do not pile more reports onto an already
    // broken table.
    while (!input.empty() && !HasFailure())
        step(input);
    // Back to the start-up screen: every classic page and every image given back. A mode
    // equal to the screen's is no change, even when the screen is a program image of that
    // mode, so such an image is first replaced by another mode.
    if (screen_selection.screen_is_image)
        select_screen(image_at(pages.page_table[0])->screen_mode == 13 ? 0 : 13, 0, 0, 0, 0,
                      screen_passed_mode);
    // After the switch above this call is a real mode change, so the image screen is given back
    // and the classic pages are restored.
    select_screen(0, 0, 0, 0, 0, screen_passed_mode);
    // A handle is the negated index, so index 7 is freed as handle -7.
    for (int32_t index : images_)
        free_image(-index, free_image_passed_handle);
    images_.clear();
    // Any error raised during cleanup fails the run.
    EXPECT_EQ(error(), 0u);
    expect_valid_table("the end");
}

// Picks one of six cases. Two of six pick a tracked image, one a small negated index, one a small
// page number, one an edge value and one a raw word. This mix makes most handles plausible and
// some hostile.
image_handle screen_steps::any_handle(fuzz_input& input) {
    switch (input.below(6)) {
    case 0:
    case 1:
        if (!images_.empty()) {
            auto it = images_.begin();
            std::advance(it, input.below(uint32_t(images_.size())));
            return -*it;
        }
        // -2 is the highest handle create accepts, so this names the lowest index a program image
        // can have.
        return -2;
    case 2:
        return -input.between(0, 20); // screen pages, released indices, never-used ones
    case 3:
        return input.between(-2, 9); // page numbers
    case 4: {
        // INT_MIN has no positive negation in int32_t, and release guards against it for that
        // reason.
        static const int32_t edges[] = {INT_MIN,   -INT_MAX, -8388608, -8388609,
                                        -16777216, 65535,    65536,    INT_MAX};
        return input.pick(edges);
    }
    default:
        return int32_t(input.word());
    }
}

// The raw 32 bits are reinterpreted, so any float bit pattern can appear, including NaNs,
// infinities and denormals.
float any_float(fuzz_input& input) { return std::bit_cast<float>(input.word()); }

float screen_steps::any_coordinate(fuzz_input& input) {
    if (input.chance(8)) return any_float(input); // NaN, infinities, huge values
    // Otherwise the value has two decimals and lies within ±1000. For example, 12345 gives 123.45.
    return float(input.between(-100000, 100000)) / 100.0f;
}

void screen_steps::create(fuzz_input& input) {
    static const int32_t modes[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 32, 256, 14, -1};
    bool large = input.chance(16);
    // Sizes start at -2 so that zero and negative sizes are tried. One call in sixteen allows up
    // to 2100 per side.
    int32_t width = large ? input.between(-2, 2100) : input.between(-2, 200);
    int32_t height = large ? input.between(-2, 2100) : input.between(-2, 200);
    // One call in sixteen passes an arbitrary 32-bit mode instead of one from the list.
    int32_t mode = input.chance(16) ? int32_t(input.word()) : input.pick(modes);
    uint32_t passed = input.below(2);
    image_handle handle = new_image(width, height, mode, passed);
    // When new_image fails it must return 0, and nothing is tracked.
    if (error() != 0) {
        EXPECT_EQ(handle, 0);
        return;
    }
    // This is an ASSERT because the handle is negated into an index on the next line.
    ASSERT_LE(handle, -2) << "new_image(" << width << ", " << height << ", " << mode << ")";
    int32_t index = -handle;
    // A new index must not repeat a tracked image, and it must not be a page the screen uses.
    EXPECT_FALSE(images_.contains(index)) << "index " << index << " handed out twice";
    EXPECT_FALSE(listed_in_page_table(index)) << "index " << index << " is a screen page";
    const image_record* r = image_at(index);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, width);
    EXPECT_EQ(r->height, height);
    EXPECT_NE(r->pixels, nullptr);
    images_.insert(index);
}

void screen_steps::release(fuzz_input& input) {
    // One call in eight passes no handle, which aims the free at the current write page. That page
    // is never a program image, so an error is expected.
    bool given = !input.chance(8);
    image_handle handle = given ? any_handle(input) : 0;
    // INT_MIN is excluded because its negation overflows. Positive handles and zero map to index
    // 0, which never holds a record.
    int32_t index =
        given ? (handle < 0 && handle != INT_MIN ? -handle : 0) : pages.write_page_index;
    // Only a tracked image that is not currently flagged as a screen page may be freed. An image
    // selected as the screen must be refused.
    bool program_image =
        given && images_.contains(index) && !(image_at(index)->storage_flags & screen_page);
    free_image(handle, given ? uint32_t{free_image_passed_handle} : 0u);
    if (program_image) {
        EXPECT_EQ(error(), 0u) << "free_image(" << handle << ")";
        EXPECT_EQ(image_at(index), nullptr);
        images_.erase(index);
    } else {
        // Every other target must raise an error: screen pages, page numbers, released or
        // never-used indices, and raw words.
        EXPECT_NE(error(), 0u) << "free_image(" << handle << ", " << given
                               << ") freed a screen page";
    }
}

void screen_steps::step(fuzz_input& input) {
    // Keep the number of images small: free the oldest one that is not the screen.
    if (images_.size() > 12) {
        // expect_valid_table allows a tracked image in the page table only as page 0, so at most
        // one of the 13 or more tracked images is skipped here.
        auto oldest = std::find_if(images_.begin(), images_.end(), [](int32_t index) {
            return !(image_at(index)->storage_flags & screen_page);
        });
        // This free is not checked. Any error it raises is cleared at the end of the step.
        free_image(-*oldest, free_image_passed_handle);
        images_.erase(oldest);
    }

    // create and plotting each take two of the eight cases, and release takes case 7.
    switch (input.below(8)) {
    case 0:
    case 1:
        create(input);
        break;
    case 2: {
        static const int32_t modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 32, 256};
        // One call in three passes a handle-shaped value as the mode, which lets an image handle
        // be selected as the screen.
        int32_t mode = input.chance(3) ? any_handle(input) : input.pick(modes);
        // Page numbers are mostly -1 to 4. One call in eight allows up to 70000.
        int32_t active = input.chance(8) ? input.between(-1, 70000) : input.between(-1, 4);
        int32_t visual = input.chance(8) ? input.between(-1, 70000) : input.between(-1, 4);
        select_screen(mode, int32_t(input.word()), active, visual, int32_t(input.word()),
                      input.below(32));
        break;
    }
    case 3: {
        static const int32_t fonts[] = {8, 9, 14, 15, 16, 17, 0, 10, 31, 32, 33, -1, INT_MAX};
        // Font heights come from the list, which includes 0, -1 and INT_MAX. They are paired with
        // an arbitrary handle.
        select_font(input.pick(fonts), any_handle(input), input.below(2));
        break;
    }
    case 4: {
        float x1 = any_coordinate(input), y1 = any_coordinate(input);
        // One call in eight repeats the first corner, giving a window of zero width or height.
        float x2 = input.chance(8) ? x1 : any_coordinate(input);
        float y2 = input.chance(8) ? y1 : any_coordinate(input);
        set_window(x1, y1, x2, y2, input.below(4));
        break;
    }
    case 5:
    case 6:
        // Between 1 and 16 points are plotted. The batch stops at the first error so that error is
        // not overwritten.
        for (uint32_t n = input.below(16) + 1; n > 0 && error() == 0; --n)
            plot_point(any_coordinate(input), any_coordinate(input), input.word(), input.below(4));
        break;
    default:
        release(input);
        break;
    }
    uint32_t code = error();
    // Only these codes are accepted from a random step. Any other code, or a crash, fails the run.
    EXPECT_TRUE(code == 0 || code == 5 || code == 7 || code == 258) << "error " << code;
    expect_valid_table("a random step");
    // Clearing the pending error and the hook request lets the next step's error() reflect only
    // that step.
    errors.pending_error.store(0);
    program_flags.hook_request.store(0);
}

// Live records are the screen's pages and the program's images, nothing else; the current
// pages and every page table entry are live; screen pages are in the page table.
void screen_steps::expect_valid_table(const char* after) {
    // Every index in the page table must be below next.
    int32_t next = image_next_unused_index();
    // Indices 0 and 1 never hold a record.
    EXPECT_EQ(image_at(0), nullptr) << after;
    EXPECT_EQ(image_at(1), nullptr) << after;
    ASSERT_GE(pages.page_count, 1) << after;
    // Page 0 is the screen and must always be set. Other entries may be 0 for pages that are not
    // in use.
    ASSERT_NE(pages.page_table[0], 0) << "no screen " << after;
    for (int32_t page = 0; page < pages.page_count; ++page) {
        int32_t index = pages.page_table[page];
        if (index == 0) continue;
        ASSERT_LT(index, next) << "page " << page << " " << after;
        const image_record* r = image_at(index);
        ASSERT_NE(r, nullptr) << "page " << page << " is not live " << after;
        EXPECT_TRUE(r->storage_flags & screen_page) << "page " << page << " " << after;
        EXPECT_NE(r->pixels, nullptr) << "page " << page << " " << after;
    }
    // The write, source and display pages must each be non-null, and each must be the very record
    // the table holds at its index.
    for (auto [index, record] : {std::pair{pages.write_page_index, pages.write_page},
                                 {pages.source_page_index, pages.source_page},
                                 {pages.display_page_index, pages.display_page}}) {
        ASSERT_NE(record, nullptr) << after;
        EXPECT_EQ(image_at(index), record) << "current page " << index << " " << after;
    }
    std::set<int32_t> table_pages(pages.page_table, pages.page_table + pages.page_count);
    for (int32_t index = 0; index < next; ++index) {
        const image_record* r = image_at(index);
        if (!r) continue;
        // A record that image_at returns must have in_use exactly 1.
        EXPECT_EQ(r->in_use, 1) << after;
        bool listed = table_pages.contains(index);
        if (r->storage_flags & screen_page) {
            EXPECT_TRUE(listed) << "screen page " << index << " not in the page table " << after;
        } else {
            EXPECT_TRUE(images_.contains(index))
                << "record " << index << " lives on unnamed " << after;
        }
        // A tracked image may appear in the page table only as page 0, and only while
        // screen_is_image is set.
        if (listed && images_.contains(index)) {
            EXPECT_TRUE(screen_selection.screen_is_image && pages.page_table[0] == index)
                << "image " << index << " is a screen page but not the screen " << after;
        }
    }
    // This is the reverse check: no tracked image may have lost its record.
    for (int32_t index : images_)
        EXPECT_NE(image_at(index), nullptr) << "image " << index << " was lost " << after;
}
