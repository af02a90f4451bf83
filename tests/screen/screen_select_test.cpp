/*
 * Tests screen selection, image creation and font selection, each starting from the fresh start-up
 * text screen that screen_test builds. snapshot records the page table, the three page indices and
 * the next unused image index, so a refused call can be shown to have changed nothing and to have
 * taken no index. fake_frame_builder runs a thread that grants every frame-build hold request and
 * counts the grants, so a test can see how many screen changes took the hold. Tests that set the
 * display-loop flags or program_flags put them back before returning so later tests begin with no
 * loop running.
 */
#include "screen_fixture.h"

#include "runtime/base/module_state.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/frames.h"
#include "runtime/screen/fonts.h"
#include "runtime/testing/test_hooks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// Stands in for the display loop: grants every hold request and counts them.
class fake_frame_builder {
  public:
    // The flags are raised before the thread starts, so any screen change made while this object
    // lives sees a running display loop and asks for the hold.
    fake_frame_builder() {
        frame_sync.display_loop_started.store(1);
        frame_sync.display_loop_running.store(1);
        worker_ = std::thread([this] {
            while (!stop_.load(std::memory_order_acquire)) {
                // Count before granting: the requester goes on the moment it reads 2.
                if (hold_is_requested(frame_sync.frame_build_hold)) {
                    grants_.fetch_add(1);
                    hold_grant(frame_sync.frame_build_hold);
                }
                // The worker busy-polls, and yielding between checks leaves the processor to the
                // thread that is waiting for a grant.
                std::this_thread::yield();
            }
        });
    }
    // The worker is stopped and joined before the flags are cleared, so no grant can land after
    // the loop is reported gone; clearing the flags lets later screen changes go ahead without
    // asking for a hold.
    ~fake_frame_builder() {
        stop_.store(true, std::memory_order_release);
        worker_.join();
        frame_sync.display_loop_running.store(0);
        frame_sync.display_loop_started.store(0);
    }
    int grants() const { return grants_.load(); }

  private:
    // Read by the worker with acquire and set with release, so the worker sees the stop request
    // before the join.
    std::atomic<bool> stop_{false};
    // Atomic because the worker adds to it while the test thread reads it through grants().
    std::atomic<int> grants_{0};
    std::thread worker_;
};

// Everything that describes the current screen, to show that bad input changes nothing.
struct screen_snapshot {
    // Only the first page_count entries, at most eight, are filled; the rest stay zero from the
    // initialiser, so operator== never compares leftover values.
    int32_t pages[8];
    int32_t count, write, source, display, unused;
    bool operator==(const screen_snapshot&) const = default;
};

// A call that consumed an image index and never returned it shows up as a changed unused value,
// even when the page table is untouched.
screen_snapshot snapshot() {
    screen_snapshot s = {};
    for (int i = 0; i < 8 && i < pages.page_count; ++i)
        s.pages[i] = pages.page_table[i];
    s.count = pages.page_count;
    s.write = pages.write_page_index;
    s.source = pages.source_page_index;
    s.display = pages.display_page_index;
    s.unused = image_next_unused_index();
    return s;
}
} // namespace

TEST_F(screen_test, startup_text_screen) {
    image_record* page0 = pages.display_page;
    EXPECT_EQ(page0->width, 80);
    EXPECT_EQ(page0->height, 25);
    EXPECT_EQ(page0->font, 16);
    EXPECT_EQ(page0->text_bottom_row, 24);
    EXPECT_EQ(page0->pixels, conventional_memory + text_screen_memory);
    EXPECT_EQ(image_at(pages.page_table[7])->pixels,
              conventional_memory + text_screen_memory + 7 * 4096);
    EXPECT_FALSE(page0->storage_flags & pixels_owned);
    EXPECT_TRUE(image_at(pages.page_table[7])->storage_flags & screen_page);
    // The whole 65536-byte text area is checked in pairs, character then attribute, so the eight
    // 4096-byte pages and the bytes between them are all blank space in attribute 7.
    for (size_t i = 0; i < 65536; i += 2) {
        ASSERT_EQ(conventional_memory[text_screen_memory + i], 32) << i;
        ASSERT_EQ(conventional_memory[text_screen_memory + i + 1], 7) << i;
    }
    // Handles are negated image indices, and start-up leaves index 12 as the first one free, so a
    // new image gets -12.
    EXPECT_EQ(new_image(640, 480, 256, new_image_passed_mode), -12);
}

TEST_F(screen_test, new_image_refuses_bad_sizes_and_modes) {
    struct bad_call {
        int32_t width, height, mode;
    };
    const bad_call cases[] = {{0, 10, 256},    {10, 0, 256},   {-1, 10, 256},
                              {10, 10, 3},     {10, 10, 6},    {10, 10, 14},
                              {10, 10, 31},    {10, 10, 255},  {10, 10, -1},
                              {65536, 1, 256}, {1, 65536, 32}, {INT32_MAX, INT32_MAX, 256}};
    for (const bad_call& c : cases) {
        errors.pending_error.store(0);
        screen_snapshot before = snapshot();
        // Each refusal answers 0 and raises error 5; the unchanged snapshot shows no index was
        // taken.
        EXPECT_EQ(new_image(c.width, c.height, c.mode, new_image_passed_mode), 0)
            << c.width << " " << c.mode;
        EXPECT_EQ(error(), 5u);
        EXPECT_EQ(snapshot(), before);
    }
    errors.pending_error.store(0);
    // The next image still gets -12, so none of the twelve refusals used up an index.
    EXPECT_EQ(new_image(1, 1, 256, new_image_passed_mode), -12);
}

TEST_F(screen_test, nothing_happens_while_an_error_is_pending) {
    make_renderer_screen();
    screen_snapshot before = snapshot();
    // With error 9 pending, every call that follows must leave the screen alone and must not
    // replace the pending error.
    errors.pending_error.store(9);
    EXPECT_EQ(new_image(10, 10, 256, new_image_passed_mode), 0);
    select_screen(12, 0, 0, 0, 0, screen_passed_mode);
    select_screen(0, 0, 1, 1, 0,
                  screen_passed_mode | screen_passed_active_page | screen_passed_visual_page);
    select_font(8, 0, 0);
    free_image(-12, free_image_passed_handle);
    set_write_page(-10);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pages.write_page->font, 16);
    EXPECT_EQ(error(), 9u);
}

TEST_F(screen_test, select_screen_refusals_change_nothing) {
    struct bad_select {
        int32_t mode, active, visual;
        uint32_t passed, expected;
    };
    // A handle that was freed straight away names no image, so selecting it must fail like other
    // unknown handles with 258.
    image_handle released = new_image(4, 4, 256, new_image_passed_mode);
    free_image(released, free_image_passed_handle);
    const uint32_t mode = screen_passed_mode;
    const uint32_t active = screen_passed_active_page;
    const uint32_t visual = screen_passed_visual_page;
    // Negative modes are image handles: those naming no image raise 258, while -3 names one of the
    // start-up text pages (indices 2 to 9) and is refused with 5 instead.
    const bad_select cases[] = {{3, 0, 0, mode, 5},
                                {6, 0, 0, mode, 5},
                                {14, 0, 0, mode, 5},
                                {256, 0, 0, mode, 5},
                                {-1, 0, 0, mode, 258},
                                {-99, 0, 0, mode, 258},
                                {released, 0, 0, mode, 258},
                                {INT32_MIN, 0, 0, mode, 258},
                                {-3, 0, 0, mode, 5},
                                {0, -1, 0, active, 5},
                                {0, 0, -2, visual, 5},
                                {0, 1, -1, active | visual, 5},
                                {0, max_page_number + 1, 0, active, 5}};
    for (const bad_select& c : cases) {
        errors.pending_error.store(0);
        screen_snapshot before = snapshot();
        select_screen(c.mode, 0, c.active, c.visual, 0, c.passed);
        EXPECT_EQ(error(), c.expected) << c.mode << " " << c.active << " " << c.visual;
        EXPECT_EQ(snapshot(), before) << c.mode;
    }
}

TEST_F(screen_test, image_as_screen_releases_the_text_pages) {
    image_handle handle = make_renderer_screen();
    EXPECT_EQ(handle, -12);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(screen_selection.screen_is_image, 1);
    EXPECT_EQ(screen_selection.startup_screen_unchanged, 0);
    EXPECT_EQ(pages.page_count, 1);
    EXPECT_EQ(pages.page_table[0], 12);
    EXPECT_EQ(display_page_handle(), -12);
    EXPECT_EQ(write_page_handle(), -12);
    EXPECT_EQ(source_page_handle(), -12);
    EXPECT_TRUE(image_at(12)->storage_flags & screen_page);
    // The eight start-up text pages sat at indices 2 to 9; an image screen frees all of them.
    for (int32_t index = 2; index <= 9; ++index)
        EXPECT_EQ(image_at(index), nullptr) << index;
    // The freed indices are handed out again in the order 2, 9, 8, which these three calls pin
    // down.
    EXPECT_EQ(new_image(8, 8, 256, new_image_passed_mode), -2);
    EXPECT_EQ(new_image(8, 8, 256, new_image_passed_mode), -9);
    EXPECT_EQ(new_image(8, 8, 256, new_image_passed_mode), -8);
}

TEST_F(screen_test, a_program_image_outlives_its_time_as_the_screen) {
    image_handle a = make_renderer_screen();
    image_handle b = new_image(320, 200, 256, new_image_passed_mode);
    select_screen(b, 0, 0, 0, 0, screen_passed_mode);
    // a has stopped being the screen, so it keeps its record but loses the screen_page flag.
    ASSERT_NE(image_at(-a), nullptr);
    EXPECT_FALSE(image_at(-a)->storage_flags & screen_page);
    // Freeing the image that is the current screen is refused with error 5, while a, no longer a
    // page, frees without error.
    free_image(b, free_image_passed_handle);
    EXPECT_EQ(error(), 5u);
    errors.pending_error.store(0);
    free_image(a, free_image_passed_handle);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(image_at(-a), nullptr);
}

TEST_F(screen_test, classic_modes) {
    struct mode_case {
        int32_t mode, width, height, font;
        int16_t bottom_row;
    };
    // The bottom row is height divided by font height, less one: 480 / 16 gives 30 rows, so 29;
    // 350 / 14 gives 25 rows, so 24; 200 / 8 gives 25 rows, so 24.
    const mode_case cases[] = {
        {1, 320, 200, 8, 24},   {2, 640, 200, 8, 24},   {7, 320, 200, 8, 24},
        {8, 640, 200, 8, 24},   {9, 640, 350, 14, 24},  {10, 640, 350, 14, 24},
        {11, 640, 480, 16, 29}, {12, 640, 480, 16, 29}, {13, 320, 200, 8, 24}};
    for (const mode_case& c : cases) {
        select_screen(c.mode, 0, 0, 0, 0, screen_passed_mode);
        ASSERT_EQ(error(), 0u) << c.mode;
        image_record* page = pages.display_page;
        EXPECT_EQ(page, pages.write_page);
        EXPECT_EQ(page->screen_mode, c.mode);
        EXPECT_EQ(page->width, c.width) << c.mode;
        EXPECT_EQ(page->height, c.height) << c.mode;
        EXPECT_EQ(page->font, c.font) << c.mode;
        EXPECT_EQ(page->text_bottom_row, c.bottom_row) << c.mode;
        EXPECT_EQ(pages.page_count, 1) << c.mode;
    }
}

TEST_F(screen_test, mode13_uses_conventional_memory_cleared) {
    // The area is filled with 0x5A first, so the zero check proves mode 13 clears its 64000 bytes
    // (320 by 200) rather than finding them already clear.
    std::memset(conventional_memory + mode13_screen_memory, 0x5A, 64000);
    select_screen(13, 0, 0, 0, 0, screen_passed_mode);
    image_record* page = pages.display_page;
    EXPECT_EQ(page->pixels, conventional_memory + mode13_screen_memory);
    EXPECT_FALSE(page->storage_flags & pixels_owned);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(page->pixels[i], 0) << i;
}

TEST_F(screen_test, text_size_of_the_old_screen_picks_the_graphics_font) {
    select_screen(12, 0, 0, 0, 0, screen_passed_mode);
    EXPECT_EQ(pages.display_page->font, 16);
    // 480 / 8 gives 60 rows, and mode 11 takes that text size from the old screen, so it keeps
    // font 8 and bottom row 59.
    select_font(8, 0, 0); // 80 x 60 text on the graphics page
    select_screen(11, 0, 0, 0, 0, screen_passed_mode);
    EXPECT_EQ(pages.display_page->font, 8);
    EXPECT_EQ(pages.display_page->text_bottom_row, 59);
}

TEST_F(screen_test, same_screen_again_is_no_change) {
    image_handle handle = make_renderer_screen();
    screen_snapshot before = snapshot();
    // The builder starts after the first change, so only the two calls below could be counted.
    fake_frame_builder builder;
    select_screen(handle, 0, 0, 0, 0, screen_passed_mode);
    // Active page 0, which is already everything.
    select_screen(0, 0, 0, 0, 0, screen_passed_active_page);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(builder.grants(), 0);
}

TEST_F(screen_test, screen_change_holds_the_running_frame_builder) {
    fake_frame_builder builder;
    // A screen change must mark the frame cache invalid, so it is made valid first to see it
    // cleared.
    frame_sync.frame_cache_valid.store(1);
    make_renderer_screen();
    // One grant per screen change, and the hold is back to idle once the change is done.
    EXPECT_EQ(builder.grants(), 1);
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_idle);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 0);
    select_screen(12, 0, 0, 0, 0, screen_passed_mode);
    EXPECT_EQ(builder.grants(), 2);
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_idle);
}

// A close while a screen change waits for the hold: the display loop has gone into its
// exit sequence, builds nothing more and so never grants. The program thread must park,
// or the exit sequence waits for it for ever.
TEST_F(screen_test, screen_change_parks_when_the_process_ends_instead_of_waiting_for_the_hold) {
    struct exit_case {
        const char* name;
        bool exit_before_change; // else the exit begins while the change already waits
    };
    for (const exit_case c :
         {exit_case{"exit began first", true}, exit_case{"exit began during the wait", false}}) {
        SCOPED_TRACE(c.name);
        // The loop flags are cleared before screen_startup so start-up asks for no hold; they are
        // raised again afterwards.
        frame_sync.display_loop_started.store(0);
        reset_state(program_flags);
        reset_state(errors);
        hold_reset(frame_sync.frame_build_hold);
        screen_startup();
        const int32_t shown = pages.display_page_index;
        frame_sync.display_loop_started.store(1);
        // Running stays set so the screen change still asks for the hold instead of changing the
        // screen directly.
        frame_sync.display_loop_running.store(1); // still running, but only the exit sequence
        // As the display loop's exit sequence does: the flag, then the hold abandoned.
        const auto begin_exit = [] {
            program_flags.exit_in_progress.store(1);
            hold_abandon(frame_sync.frame_build_hold);
        };
        if (c.exit_before_change) begin_exit();
        std::thread program([] { make_renderer_screen(); });
        if (!c.exit_before_change) {
            // The pause gives the program thread time to reach its hold request; the checks then
            // confirm it is waiting and not yet parked.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_requested);
            EXPECT_EQ(program_flags.stopped_threads.load() & stopped_program_parked, 0u);
            begin_exit();
        }
        // Polled with a ten-second limit, so a program thread stuck in the hold fails the test
        // instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((program_flags.stopped_threads.load() & stopped_program_parked) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(program_flags.stopped_threads.load() & stopped_program_parked,
                  stopped_program_parked)
            << "the program thread hangs in the hold";
        // Joining a thread that never returns would hang, and destroying a joinable std::thread
        // calls std::terminate, so it is detached.
        program.detach(); // a parked thread never returns
        EXPECT_EQ(pages.display_page_index,
                  shown); // the screen was never changed under the builder
    }
    // The flags, the hold and the program state are reset, so later tests see no loop and no exit
    // in progress.
    frame_sync.display_loop_running.store(0);
    frame_sync.display_loop_started.store(0);
    hold_reset(frame_sync.frame_build_hold);
    reset_state(program_flags);
    reset_state(errors);
}

TEST_F(screen_test, pages_of_a_classic_screen) {
    select_screen(12, 0, 0, 0, 0, screen_passed_mode);
    image_record* page0 = pages.display_page;
    // A marker value, checked below on page 2, shows which settings a newly made page copies.
    page0->graphics.graphics_x = 77;
    // Draw on page 2, keep showing page 0.
    select_screen(0, 0, 2, 0, 0, screen_passed_active_page | screen_passed_visual_page);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(pages.display_page, page0);
    ASSERT_NE(pages.write_page, page0);
    EXPECT_EQ(pages.write_page, image_at(pages.page_table[2]));
    EXPECT_EQ(pages.write_page->palette, page0->palette);
    EXPECT_EQ(pages.write_page->graphics.graphics_x, 77); // copied from the last active page
    EXPECT_EQ(screen_selection.last_active_page, 2);
    // Page 1 was never used and so was never made; its table entry is still 0.
    EXPECT_EQ(pages.page_table[1], 0);

    // These values are changed on page 2 so the next call shows what is reset (the foreground
    // colour goes to 15) and what is kept (the cursor row).
    pages.write_page->foreground_colour = 4;
    pages.write_page->cursor_row = 29;
    // Show page 2 as well.
    select_screen(0, 0, 2, 2, 0, screen_passed_active_page | screen_passed_visual_page);
    EXPECT_EQ(pages.display_page, pages.write_page);
    EXPECT_EQ(pages.write_page->foreground_colour, 15u);
    EXPECT_EQ(pages.write_page->cursor_row, 29);
    EXPECT_EQ(pages.write_page->text_bottom_row, 29);
}

TEST_F(screen_test, startup_screen_flag_survives_only_a_plain_mode_0) {
    select_screen(0, 0, 0, 0, 0, screen_passed_mode);
    EXPECT_EQ(screen_selection.startup_screen_unchanged, 1);
    // Passing an active page counts as a change of the start-up screen even when the mode stays 0.
    select_screen(0, 0, 0, 0, 0, screen_passed_mode | screen_passed_active_page);
    EXPECT_EQ(screen_selection.startup_screen_unchanged, 0);
}

TEST_F(screen_test, select_font_rules) {
    struct font_case {
        int32_t font;
        image_handle handle;
        uint32_t passed, expected_error;
    };
    image_handle graphics = new_image(640, 480, 256, new_image_passed_mode);
    const uint32_t given = font_passed_handle;
    // Only fonts 8, 9 and 14 are accepted for a graphics image; other sizes, negative sizes and
    // handles that name no image all raise 258.
    const font_case cases[] = {
        {8, graphics, given, 0},    {14, graphics, given, 0},   {9, graphics, given, 0},
        {10, graphics, given, 258}, {13, graphics, given, 258}, {18, graphics, given, 258},
        {31, graphics, given, 258}, {32, graphics, given, 258}, {48, graphics, given, 258},
        {-8, graphics, given, 258}, {8, -1, given, 258},        {8, -500, given, 258}};
    for (const font_case& c : cases) {
        errors.pending_error.store(0);
        select_font(c.font, c.handle, c.passed);
        EXPECT_EQ(error(), c.expected_error) << c.font << " " << c.handle;
    }
    errors.pending_error.store(0);
    select_font(14, graphics, font_passed_handle);
    image_record* r = image_at(-graphics);
    EXPECT_EQ(r->font, 14);
    // 480 / 14 gives 34 whole rows (476 pixels), so the bottom row is 33.
    EXPECT_EQ(r->text_bottom_row, 33); // 34 text rows
}

TEST_F(screen_test, text_screen_font_changes_every_page_and_keeps_cursors) {
    pages.write_page->cursor_row = 7;
    // An entry at 40 marks a loaded font; it is cleared again straight after so it does not reach
    // later calls.
    font_tables.loaded_font_table[40] = 1; // a loaded font that is not monospaced
    select_font(40, 0, 0);
    EXPECT_EQ(error(), 5u);
    font_tables.loaded_font_table[40] = 0;
    errors.pending_error.store(0);
    select_font(8, 0, 0);
    EXPECT_EQ(error(), 0u);
    // A font change on the text screen reaches all eight pages, not only the write page.
    for (int page = 0; page < 8; ++page)
        EXPECT_EQ(image_at(pages.page_table[page])->font, 8) << page;
    EXPECT_EQ(pages.write_page->cursor_row, 7);
}

// Back to text from a graphics screen: the old text grid picks the size, the eight pages lie
// over the text area again, and a program image that was the screen lives on.
TEST_F(screen_test, text_screen_after_a_graphics_screen) {
    struct text_case {
        const char* from;
        int32_t mode; // 0: the renderer's image
        int32_t columns, font, page_bytes;
    };
    const text_case cases[] = {
        {"mode 13 (40 x 25 text)", 13, 40, 17, 2048},
        {"mode 12 (80 x 30 text)", 12, 80, 16, 4096},
        {"a program image", 0, 80, 16, 4096},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case restarts from the start-up screen so it does not inherit the previous case's
        // screen.
        SetUp();
        image_handle image = 0;
        if (c.mode == 0)
            image = make_renderer_screen();
        else
            select_screen(c.mode, 0, 0, 0, 0, screen_passed_mode);
        // Filling the text area with 0x11 shows the return to text clears all 65536 bytes to space
        // in attribute 7.
        std::memset(conventional_memory + text_screen_memory, 0x11, 65536);
        select_screen(0, 0, 0, 0, 0, screen_passed_mode);
        ASSERT_EQ(error(), 0u);
        ASSERT_GE(pages.page_count, 8);
        for (int32_t page = 0; page < 8; ++page) {
            const image_record* r = image_at(pages.page_table[page]);
            ASSERT_NE(r, nullptr) << page;
            EXPECT_EQ(r->width, c.columns) << page;
            EXPECT_EQ(r->height, 25) << page;
            EXPECT_EQ(r->font, c.font) << page;
            EXPECT_EQ(r->pixels, conventional_memory + text_screen_memory + page * c.page_bytes)
                << page;
            EXPECT_TRUE(r->storage_flags & screen_page) << page;
        }
        EXPECT_EQ(pages.display_page, image_at(pages.page_table[0]));
        EXPECT_EQ(pages.write_page, pages.display_page);
        for (int32_t i = 0; i < 65536; i += 2)
            ASSERT_TRUE(conventional_memory[text_screen_memory + i] == 32 &&
                        conventional_memory[text_screen_memory + i + 1] == 7)
                << "byte " << i;
        EXPECT_EQ(screen_selection.screen_is_image, 0);
        // A program image that was the screen survives the return to text with its screen_page
        // flag cleared, and can then be freed without error.
        if (image) {
            const image_record* survivor = image_at(-image);
            ASSERT_NE(survivor, nullptr);
            EXPECT_FALSE(survivor->storage_flags & screen_page);
            EXPECT_EQ(survivor->width, 640);
            free_image(image, free_image_passed_handle);
            EXPECT_EQ(error(), 0u);
        }
    }
}

// A new visible page replaces the page the frame builder reads, so it takes the hold; a new
// active page alone does not touch the display page and takes none.
TEST_F(screen_test, hold_on_a_change_of_the_visible_page) {
    select_screen(12, 0, 0, 0, 0, screen_passed_mode);
    // The builder starts after mode 12 is set, so only the page changes below are counted.
    fake_frame_builder builder;
    // Draw on page 1, show page 0.
    select_screen(0, 0, 1, 0, 0, screen_passed_active_page | screen_passed_visual_page);
    EXPECT_EQ(error(), 0u);
    // Only the active page changed, so no hold was taken.
    EXPECT_EQ(builder.grants(), 0);
    frame_sync.frame_cache_valid.store(1);
    // Show page 1 as well.
    select_screen(0, 0, 1, 1, 0, screen_passed_active_page | screen_passed_visual_page);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(pages.display_page, image_at(pages.page_table[1]));
    EXPECT_EQ(builder.grants(), 1);
    EXPECT_EQ(frame_sync.frame_build_hold.state.load(), hold_idle);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 0) << "the next frame is built whole";
    // Nothing changes.
    select_screen(0, 0, 1, 1, 0, screen_passed_active_page | screen_passed_visual_page);
    // Asking for the same pages again changes nothing and takes no hold.
    EXPECT_EQ(builder.grants(), 1);
}
