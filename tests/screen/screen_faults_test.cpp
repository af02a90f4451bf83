// Each allocation of the screen code fails in turn: new_image answers -1, a mode change
// raises error 7 and leaves the start-up text screen, and the image table's own storage ends
// the process with its critical box.
#include "screen_fixture.h"

#include "runtime/backends/headless/headless.h"
#include "runtime/testing/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class screen_faults : public screen_test {
  protected:
    void TearDown() override {
        fail_allocation_number(0);
        screen_test::TearDown();
    }
    void fresh_start() {
        fail_allocation_number(0);
        screen_test::SetUp();
    }
};

// The 80 by 25 text screen of start-up: eight pages over the text area of conventional
// memory, font 16, every cell blank in attribute 7, page 0 current.
void expect_startup_text_screen() {
    ASSERT_GE(pages.page_count, 8);
    for (int32_t page = 0; page < 8; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const image_record* r = image_at(pages.page_table[page]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text_surface, 1);
        EXPECT_EQ(r->width, 80);
        EXPECT_EQ(r->height, 25);
        EXPECT_EQ(r->font, 16);
        EXPECT_EQ(r->text_bottom_row, 24);
        EXPECT_EQ(r->pixels, conventional_memory + text_screen_memory + page * 4096);
        EXPECT_TRUE(r->storage_flags & screen_page);
        EXPECT_FALSE(r->storage_flags & pixels_owned);
    }
    const image_record* first = image_at(pages.page_table[0]);
    EXPECT_EQ(pages.display_page, first);
    EXPECT_EQ(pages.write_page, first);
    EXPECT_EQ(pages.source_page, first);
    for (int32_t cell = 0; cell < 80 * 25; ++cell) {
        ASSERT_EQ(first->pixels[2 * cell], 32) << "cell " << cell;
        ASSERT_EQ(first->pixels[2 * cell + 1], 7) << "cell " << cell;
    }
}

TEST_F(screen_faults, new_image_answers_minus_1_for_each_failed_allocation) {
    struct image_case {
        int32_t mode;
        int64_t allocations; // palette and pixels; a 32-bit image has no palette
    };
    for (const image_case& c : {image_case{256, 2}, image_case{0, 2}, image_case{32, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        int64_t n = 1;
        for (;; ++n) {
            fresh_start();
            fail_allocation_number(n);
            image_handle handle = new_image(64, 48, c.mode, new_image_passed_mode);
            bool failed = allocation_failure_made();
            fail_allocation_number(0);
            if (!failed) {
                EXPECT_EQ(handle, -12);
                break;
            }
            EXPECT_EQ(handle, -1) << "allocation " << n;
            EXPECT_EQ(error(), 0u) << "no error for storage that could not be had";
            EXPECT_EQ(new_image(64, 48, c.mode, new_image_passed_mode), -12)
                << "the half-made image gave back "
                   "its index, allocation "
                << n;
            ASSERT_LT(n, 20);
        }
        EXPECT_EQ(n - 1, c.allocations);
    }
}

TEST_F(screen_faults, failed_mode_change_raises_7_and_leaves_the_startup_text_screen) {
    for (int32_t mode : {1, 2, 7, 8, 9, 10, 11, 12, 13, 0}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        int64_t n = 1;
        for (;; ++n) {
            fresh_start();
            // Mode 0 after mode 13 makes 40 by 25 text; the fallback is still 80 by 25.
            if (mode == 0) {
                select_screen(13, 0, 0, 0, 0, screen_passed_mode);
                ASSERT_EQ(error(), 0u);
            }
            fail_allocation_number(n);
            select_screen(mode, 0, 0, 0, 0, screen_passed_mode);
            bool failed = allocation_failure_made();
            fail_allocation_number(0);
            if (!failed) {
                EXPECT_EQ(error(), 0u);
                EXPECT_EQ(pages.write_page->screen_mode, mode);
                break;
            }
            SCOPED_TRACE(testing::Message() << "allocation " << n);
            EXPECT_EQ(error(), 7u);
            expect_startup_text_screen();
            ASSERT_LT(n, 20);
        }
        EXPECT_GT(n, 1) << "the mode change allocates";
    }
}

// Start-up's screen with each allocation failing in turn: the text screen still stands (with
// error 7 waiting for the first statement when its pages could not be had), and the two
// small images simply do not exist.
TEST_F(screen_faults, startup_screen_survives_each_failed_allocation) {
    int64_t n = 1;
    for (;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        errors.pending_error.store(0);
        clear_conventional_memory();
        fail_allocation_number(n);
        screen_startup();
        bool failed = allocation_failure_made();
        fail_allocation_number(0);
        expect_startup_text_screen();
        if (!failed) {
            EXPECT_EQ(error(), 0u);
            break;
        }
        EXPECT_TRUE(error() == 0 || error() == 7) << error();
        ASSERT_LT(n, 40);
    }
    EXPECT_GT(n, 8) << "eight page palettes at least";
}

// The image table's own storage: growing the table (502) or its stack of free indices
// (503) cannot fail quietly.
struct critical_case {
    const char* name;
    const char* box;
    void (*run)();
};

class screen_critical : public screen_faults,
                        public ::testing::WithParamInterface<critical_case> {};

TEST_P(screen_critical, shows_its_box_and_exits_0) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const critical_case& c = GetParam();
    EXPECT_EXIT(
        {
            headless::print_boxes(true);
            c.run();
            std::fprintf(stderr, "survived\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), c.box);
}

const critical_case critical_cases[] = {
    {"table_growth", "Critical Error #2: Out of memory",
     [] {
         while (image_next_unused_index() < 4096)
             new_image(1, 1, 256, new_image_passed_mode);
         fail_allocation_number(1);
         new_image(1, 1, 256, new_image_passed_mode);
     }},
    {"free_index_stack_growth", "Critical Error #3: Out of memory",
     [] {
         std::vector<image_handle> images;
         for (int i = 0; i < 4100; ++i)
             images.push_back(new_image(1, 1, 256, new_image_passed_mode));
         // Freeing allocates nothing until the stack of free indices is full.
         fail_allocation_number(1);
         for (image_handle handle : images)
             free_image(handle, free_image_passed_handle);
     }},
};

INSTANTIATE_TEST_SUITE_P(codes, screen_critical, ::testing::ValuesIn(critical_cases),
                         [](const ::testing::TestParamInfo<critical_case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
