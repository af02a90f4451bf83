// Clearing large zero-initialised areas without making them resident: only bytes that are
// not zero yet are written. A page that was never written reads as the shared zero page
// and stays out of the process's memory.
// Threads: whichever owns the area; the callers clear before other threads exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void zero_fill(void* area, size_t bytes) {
    auto* p = static_cast<uint8_t*>(area);
    constexpr size_t chunk = 64;
    static constexpr uint8_t zeros[chunk] = {};
    size_t i = 0;
    for (; i + chunk <= bytes; i += chunk)
        if (std::memcmp(p + i, zeros, chunk) != 0)
            std::memset(p + i, 0, chunk);
    if (i < bytes)
        std::memset(p + i, 0, bytes - i);
}
