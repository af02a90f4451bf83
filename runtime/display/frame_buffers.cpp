// Storage of the frame builder: slot pixel buffers and cache buffers, which only grow or
// are replaced, and the page-against-cache comparison.
#include "runtime/display/frame_build.h"

#include "runtime/screen/frame_sync.h"
#include "runtime/screen/pixel_access.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool grow_frame_buffer(software_frame* slot, int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX ||
        width * height > INT32_MAX / 4) {
        std::free(slot->pixels);
        *slot = {slot->state, slot->stamp, nullptr, 0, 0, 0};
        return false;
    }
    int32_t bytes = static_cast<int32_t>(width * height * 4);
    if (slot->capacity < bytes || !slot->pixels) {
        std::free(slot->pixels);
        slot->pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(bytes)));
        slot->capacity = slot->pixels ? bytes : 0;
    }
    if (!slot->pixels) {
        slot->width = 0;
        slot->height = 0;
        return false;
    }
    slot->width = static_cast<int32_t>(width);
    slot->height = static_cast<int32_t>(height);
    return true;
}

bool resize_cache(uint8_t** buffer, int64_t* size, int64_t n) {
    std::free(*buffer);
    *buffer = n > 0 && static_cast<uint64_t>(n) <= SIZE_MAX
                  ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)))
                  : nullptr;
    *size = *buffer ? n : -1;
    return *buffer != nullptr;
}

bool build_failed() {
    frame_sync.frame_cache_valid.store(0, std::memory_order_release);
    return false;
}

namespace {

// Eight page bytes in one relaxed load; the address is a multiple of 8.
uint64_t shared_load64(const uint8_t* p) {
    auto* word = reinterpret_cast<uint64_t*>(const_cast<uint8_t*>(p));
    return std::atomic_ref<uint64_t>(*word).load(std::memory_order_relaxed);
}

} // namespace

// Whole words from the first 8-byte boundary of the page on: an unchanged page is one pass
// of word compares. The bytes of a differing word are then looked at one by one.
int64_t first_difference(const uint8_t* page, const uint8_t* cache, int64_t n) {
    int64_t i = 0;
    for (; i < n && reinterpret_cast<uintptr_t>(page + i) % 8 != 0; ++i)
        if (shared_load8(page + i) != cache[i]) return i;
    for (; i + 8 <= n; i += 8) {
        uint64_t cached = 0;
        std::memcpy(&cached, cache + i, sizeof cached);
        if (shared_load64(page + i) != cached) break;
    }
    for (; i < n; ++i)
        if (shared_load8(page + i) != cache[i]) return i;
    return n;
}
