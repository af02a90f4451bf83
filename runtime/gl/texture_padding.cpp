// The padded size and copy of a texture upload.
#include "runtime/gl/texture_padding.h"

#include <cstddef>
#include <cstring>

// Doubles from 1 and stops at 1 << 30, so the result cannot overflow: n = 300 gives 512, and any n
// up to 1 gives 1.
int32_t next_power_of_two(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

void pad_pixels(const uint32_t* source, int32_t w, int32_t h, uint32_t* target, int32_t tw,
                int32_t th) {
    const auto row_bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = target + static_cast<size_t>(y) * static_cast<size_t>(tw);
        std::memcpy(row, source + static_cast<size_t>(y) * static_cast<size_t>(w), row_bytes);
        // Repeats the last pixel once into the padding column; needs w >= 1.
        if (tw != w) row[w] = row[w - 1];
    }
    if (th != h) {
        // The copied last row includes its repeated pixel when the width was padded.
        const size_t words = static_cast<size_t>(tw != w ? w + 1 : w);
        std::memcpy(target + static_cast<size_t>(h) * static_cast<size_t>(tw),
                    target + static_cast<size_t>(h - 1) * static_cast<size_t>(tw),
                    words * sizeof(uint32_t));
    }
}
