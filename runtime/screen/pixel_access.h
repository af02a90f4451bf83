// Pixel and cell bytes are written by the program thread while the display loop copies
// them into frames without a lock; a frame may show a drawing half done. These accessors
// make those accesses relaxed atomics so the sharing is well defined. Page bytes are stored
// only through page_store8/32, which also mark the pages written: the builder skips the
// comparison with its cache while no page was written.
#pragma once

#include "runtime/screen/frame_sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The check cannot see the store through atomic_ref.
// NOLINTNEXTLINE(readability-non-const-parameter)
inline void shared_store8(uint8_t* p, uint8_t v) {
    std::atomic_ref<uint8_t>(*p).store(v, std::memory_order_relaxed);
}
inline uint8_t shared_load8(const uint8_t* p) {
    return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(p)).load(std::memory_order_relaxed);
}
// NOLINTNEXTLINE(readability-non-const-parameter)
inline void shared_store32(uint32_t* p, uint32_t v) {
    std::atomic_ref<uint32_t>(*p).store(v, std::memory_order_relaxed);
}
inline uint32_t shared_load32(const uint32_t* p) {
    return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(p)).load(std::memory_order_relaxed);
}

// A store into a page, then the mark, released after it: a builder that takes the mark
// afterwards sees the store.
inline void page_store8(uint8_t* p, uint8_t v) {
    shared_store8(p, v);
    frame_sync.pages_written.store(1, std::memory_order_release);
}
inline void page_store32(uint32_t* p, uint32_t v) {
    shared_store32(p, v);
    frame_sync.pages_written.store(1, std::memory_order_release);
}
