// Pixel and cell bytes are written by the program thread while the display loop copies
// them into frames without a lock; a frame may show a drawing half done. These accessors
// make those accesses relaxed atomics so the sharing is well defined.
#pragma once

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
