// Graphics pages into frames: 32-bit pages are copied when they differ from the newest
// frame; indexed pages go through the palette when pixels or palette changed.
// Page bytes are read with relaxed loads: the program thread keeps drawing meanwhile.
#include "runtime/display/frame_build.h"

#include "runtime/screen/image.h"
#include "runtime/screen/pixel_access.h"

namespace {

bool same_palette(const uint32_t* page_palette, int32_t entries) {
    for (int32_t i = 0; i < entries; ++i)
        if (shared_load32(page_palette + i) != frame_cache.palette_cache[i]) return false;
    return true;
}

} // namespace

bool build_direct_frame(software_frame* slot, const image_record* page) {
    if (!page->pixels) return false;
    if (!grow_frame_buffer(slot, page->width, page->height)) return build_failed();
    const uint32_t* source = reinterpret_cast<const uint32_t*>(page->pixels);
    uint32_t* out = slot->pixels;
    int64_t words = int64_t{page->width} * page->height;

    // Compare with the newest frame while copying: one pass over the page.
    const uint32_t* newest = nullptr;
    if (frames.frame_rebuild_request.load(std::memory_order_acquire) == 0 &&
        frame_sync.frame_cache_valid.load(std::memory_order_acquire) == 1) {
        int32_t index = newest_frame_index();
        // Width and height both must match: equal byte counts of another shape are a
        // different picture.
        if (index >= 0 && frames.frame_store[index].width == page->width &&
            frames.frame_store[index].height == page->height)
            newest = frames.frame_store[index].pixels;
    }
    bool differs = newest == nullptr;
    for (int64_t i = 0; i < words; ++i) {
        uint32_t word = shared_load32(source + i);
        out[i] = word;
        if (!differs && word != newest[i]) differs = true;
    }
    return differs;
}

bool build_indexed_frame(software_frame* slot, const image_record* page) {
    if (!page->pixels || !page->palette) return false;
    int64_t n = int64_t{page->width} * page->height;
    int32_t entries = page->bits_per_pixel >= 8 ? 256 : 1 << page->bits_per_pixel;
    int64_t unchanged = 0; // leading pixel bytes already equal to pixel_cache
    // Taken before the page is read: a store after this marks it again for the next build.
    const bool written = frame_sync.pages_written.exchange(0, std::memory_order_acq_rel) != 0;
    bool build = false;
    if (n != frame_cache.pixel_cache_size) {
        if (!resize_cache(&frame_cache.pixel_cache, &frame_cache.pixel_cache_size, n))
            return build_failed();
        build = true;
    } else if (frames.frame_rebuild_request.load(std::memory_order_acquire) != 0 ||
               frame_sync.frame_cache_valid.load(std::memory_order_acquire) == 0 ||
               !same_palette(page->palette, entries)) {
        build = true;
    } else if (written) {
        unchanged = first_difference(page->pixels, frame_cache.pixel_cache, n);
        build = unchanged < n;
    }
    if (!build) return false;
    if (!grow_frame_buffer(slot, page->width, page->height)) return build_failed();

    uint32_t* palette = frame_cache.palette_cache;
    for (int32_t i = 0; i < entries; ++i)
        palette[i] = shared_load32(page->palette + i);
    uint8_t* cache = frame_cache.pixel_cache;
    uint32_t* out = slot->pixels;
    for (int64_t i = 0; i < unchanged; ++i)
        out[i] = palette[cache[i]];
    for (int64_t i = unchanged; i < n; ++i) {
        uint8_t byte = shared_load8(page->pixels + i);
        cache[i] = byte;
        out[i] = palette[byte];
    }
    return true;
}
