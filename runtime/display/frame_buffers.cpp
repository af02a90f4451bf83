// Storage of the frame builder: slot pixel buffers and cache buffers, which only grow or
// are replaced, and the page-against-cache comparison.
#include "runtime/display/frame_build.h"

#include "runtime/screen/pixel_access.h"

#include <cstdint>
#include <cstdlib>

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

int64_t first_difference(const uint8_t* page, const uint8_t* cache, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (shared_load8(page + i) != cache[i])
            return i;
    return n;
}
