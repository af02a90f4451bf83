/*
 * Tests how frames are built from graphics pages. Indexed pages are converted pixel by pixel
 * through their palette into 32-bit frames, and direct 32-bit pages are copied. Either kind is
 * compared with the newest frame, so an unchanged page leaves no ready slot. The cases cover
 * palette entries beyond the colour mask, rebuild requests, the cache flag, changes of size or
 * shape, a missing or oversized page, and the word-wise byte compare.
 */
#include "tests/display/frame_test_support.h"

#include <string>

namespace {

// Each pixel gets (x × 7 + y × 13) masked to the page's colours, so neighbours differ. At (1, 1)
// that is 20, or 4 on a 4-bit page. It writes one byte per pixel.
void fill_pattern(test_page& page) {
    for (int32_t y = 0; y < page.record.height; ++y)
        for (int32_t x = 0; x < page.record.width; ++x)
            page.pixels[size_t(y) * page.record.width + x] =
                static_cast<uint8_t>((x * 7 + y * 13) & page.record.colour_mask);
}

std::unique_ptr<test_page> indexed_page(int32_t width, int32_t height, int32_t bits) {
    auto page = make_graphics_page(width, height, bits);
    // A 4-bit page gets 15 and a 1-bit page gets 1. Left at zero, the mask would fill every pixel
    // with 0.
    page->record.colour_mask = (1u << bits) - 1;
    fill_pattern(*page);
    return page;
}

uint32_t* words_of(test_page& page) { return reinterpret_cast<uint32_t*>(page.pixels.data()); }

} // namespace

using graphics_frames = frame_fixture;

TEST_F(graphics_frames, indexed_page_converts_every_byte_through_its_palette) {
    auto page = indexed_page(640, 480, 8);
    show(page.get());
    int32_t slot = build();
    ASSERT_GE(slot, 0);
    const software_frame& frame = frames.frame_store[slot];
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    int32_t wrong = 0;
    // The frame width matches the page, so page byte i and frame pixel i are the same point.
    for (size_t i = 0; i < page->pixels.size(); ++i)
        wrong += frame.pixels[i] != page->palette[page->pixels[i]];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 1);
    EXPECT_EQ(frames.latest_frame_stamp.load(), frame.stamp);
}

TEST_F(graphics_frames, unchanged_indexed_page_releases_its_slot_but_advances_the_stamp) {
    auto page = indexed_page(640, 480, 8);
    show(page.get());
    ASSERT_GE(build(), 0);
    uint64_t first = frames.latest_frame_stamp.load();

    // The slot reserved for the attempt goes back to free, leaving one ready and two free, yet the
    // stamp still moves on by one.
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(frames.latest_frame_stamp.load(), first + 1);
    EXPECT_EQ(count_state(frame_ready), 1);
    EXPECT_EQ(count_state(frame_free), 2);
}

TEST_F(graphics_frames, drawn_pixel_makes_a_new_frame_with_it) {
    auto page = indexed_page(64, 48, 8);
    show(page.get());
    ASSERT_GE(build(), 0);
    // The last pixel, (63, 47), is byte 47 × 64 + 63 = 3071.
    page_store8(&page->pixels[47 * 64 + 63], 201);
    int32_t slot = build();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(pixel(frames.frame_store[slot], 63, 47), page->palette[201]);
    EXPECT_EQ(pixel(frames.frame_store[slot], 0, 0), page->palette[page->pixels[0]]);
}

TEST_F(graphics_frames, only_palette_entries_the_page_can_use_count) {
    struct palette_case {
        int32_t bits;
        int32_t entry;
        bool builds;
    };
    // Only entries up to the colour mask are compared. Entry 20 on a 4-bit page and entry 2 on a
    // 1-bit page lie outside it and change nothing.
    const palette_case cases[] = {
        {8, 5, true}, {8, 255, true}, {4, 15, true}, {4, 20, false}, {1, 1, true}, {1, 2, false},
    };
    for (const palette_case& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits) + " entry " + std::to_string(c.entry));
        frames_startup();
        auto page = indexed_page(16, 8, c.bits);
        show(page.get());
        ASSERT_GE(build(), 0);
        // Flipping the colour bits while keeping alpha makes the entry differ whatever it held.
        page->palette[c.entry] ^= 0x00FFFFFF;
        EXPECT_EQ(build() >= 0, c.builds);
    }
}

TEST_F(graphics_frames, rebuild_request_and_invalid_cache_force_a_frame) {
    auto page = indexed_page(32, 16, 8);
    show(page.get());
    ASSERT_GE(build(), 0);

    // The build the request forces also clears it, so the next build finds nothing to do.
    frames.frame_rebuild_request.store(1);
    EXPECT_GE(build(), 0);
    EXPECT_EQ(frames.frame_rebuild_request.load(), 0);
    EXPECT_EQ(build(), -1);

    frame_sync.frame_cache_valid.store(0);
    EXPECT_GE(build(), 0);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 1);
}

TEST_F(graphics_frames, new_page_size_builds_at_the_new_size) {
    auto small = indexed_page(32, 16, 8);
    auto large = indexed_page(64, 40, 8);
    show(small.get());
    ASSERT_GE(build(), 0);
    show(large.get());
    int32_t slot = build();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(frames.frame_store[slot].width, 64);
    EXPECT_EQ(frames.frame_store[slot].height, 40);
    // Byte 40 × 64 − 1 = 2559 is the last pixel of the larger page, so this checks that the far
    // corner was converted.
    EXPECT_EQ(pixel(frames.frame_store[slot], 63, 39), large->palette[large->pixels[40 * 64 - 1]]);
}

TEST_F(graphics_frames, direct_page_is_copied_and_compared_with_the_newest_frame) {
    auto page = make_graphics_page(20, 10, 32);
    for (size_t i = 0; i < 200; ++i)
        words_of(*page)[i] = 0xFF000000u | uint32_t(i * 977);
    show(page.get());
    int32_t slot = build();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(std::memcmp(frames.frame_store[slot].pixels, page->pixels.data(), 800), 0);

    EXPECT_EQ(build(), -1) << "unchanged";
    // The alpha byte 0x80 reaches the frame unchanged.
    words_of(*page)[199] = 0x80112233;
    slot = build();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(pixel(frames.frame_store[slot], 19, 9), 0x80112233u);

    frames.frame_rebuild_request.store(1);
    EXPECT_GE(build(), 0);
    EXPECT_EQ(frames.frame_rebuild_request.load(), 0);
    EXPECT_EQ(build(), -1);
}

// The same bytes in another shape are another picture.
TEST_F(graphics_frames, direct_page_of_another_shape_with_equal_bytes_is_rebuilt) {
    // Both pages are 32 bytes of zeros, so only the change of width and height can make this
    // build.
    auto wide = make_graphics_page(4, 2, 32);
    auto tall = make_graphics_page(2, 4, 32);
    show(wide.get());
    ASSERT_GE(build(), 0);
    show(tall.get());
    int32_t slot = build();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(frames.frame_store[slot].width, 2);
    EXPECT_EQ(frames.frame_store[slot].height, 4);
}

TEST_F(graphics_frames, no_display_page_builds_nothing) {
    show(nullptr);
    // Even with no page the stamp advances to 1, and no slot is taken.
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(frames.latest_frame_stamp.load(), 1u);
    EXPECT_EQ(count_state(frame_free), 3);
}

TEST_F(graphics_frames, page_too_large_for_a_frame_builds_nothing_and_keeps_going) {
    // The declared size is 65535 by 65535. The build gives up without reading storage and leaves
    // the cache invalid, and the next normal page still builds.
    auto huge = make_graphics_page(1, 1, 32); // storage is never read
    huge->record.width = 65535;
    huge->record.height = 65535;
    show(huge.get());
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(count_state(frame_free), 3);
    EXPECT_EQ(frame_sync.frame_cache_valid.load(), 0);

    auto page = indexed_page(8, 8, 8);
    show(page.get());
    EXPECT_GE(build(), 0);
}

// The page-against-cache compare goes a word at a time: a difference in the unaligned head,
// in any byte of a word and in the tail must each be found at its own index.
TEST(first_difference, finds_the_first_differing_byte_wherever_it_lies) {
    // Aligned to 8 so that offsets 1, 3 and 5 start the compare on an unaligned head. The extra 8
    // bytes let an offset run without overrunning.
    alignas(8) uint8_t page[64 + 8] = {};
    uint8_t cache[64] = {};
    struct case_ {
        int64_t start; // offset of the compared bytes in the page buffer
        int64_t n;
        std::vector<int64_t> differing;
        int64_t first;
    };
    // The result is the first differing index, or n when none differ. That gives 64 and 61 for
    // clean runs, 15 when bytes 15 and 40 both differ, 5 in a 6-byte run shorter than a word, and
    // 0 for an empty run.
    const case_ cases[] = {
        {0, 64, {}, 64}, {3, 61, {}, 61},       {3, 61, {0}, 0},   {3, 61, {4}, 4},
        {0, 64, {8}, 8}, {0, 64, {15, 40}, 15}, {5, 59, {58}, 58}, {0, 61, {60}, 60},
        {1, 6, {5}, 5},  {0, 0, {}, 0},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", n " << c.n);
        // Both buffers are refilled each case so that marks from an earlier case do not carry
        // over.
        std::fill(std::begin(page), std::end(page), uint8_t{7});
        std::fill(std::begin(cache), std::end(cache), uint8_t{7});
        for (int64_t at : c.differing)
            page[c.start + at] = 9;
        EXPECT_EQ(first_difference(page + c.start, cache, c.n), c.first);
    }
}
