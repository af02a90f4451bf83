// Choices for the randomised runs. The fuzz targets draw them from the fuzzer's bytes; the
// unit tests draw them from committed corpus files and from seeded generator bytes, so one
// body of steps serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

class fuzz_input {
  public:
    fuzz_input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit fuzz_input(const std::vector<uint8_t>& bytes)
        : fuzz_input(bytes.data(), bytes.size()) {}

    // True once every byte is used; the runs stop there, so the input's length bounds them.
    bool empty() const { return at_ >= size_; }

    // A number from 0 to n - 1, read from as few bytes as n needs; 0 once the input is used up.
    uint32_t below(uint32_t n) {
        if (n <= 1) return 0;
        int bytes = n <= 0x100 ? 1 : n <= 0x10000 ? 2 : 4;
        return next(bytes) % n;
    }
    // A number from low to high, both included.
    int32_t between(int32_t low, int32_t high) {
        uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
        uint64_t offset = span > 0xFFFFFFFFu ? next(4) : below(uint32_t(span));
        return int32_t(int64_t(low) + int64_t(offset));
    }
    bool chance(uint32_t one_in) { return below(one_in) == 0; }
    uint32_t word() { return next(4); }
    template <class item, size_t count> const item& pick(const item (&items)[count]) {
        return items[below(uint32_t(count))];
    }

  private:
    uint32_t next(int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes && at_ < size_; ++i)
            value |= uint32_t(data_[at_++]) << (8 * i);
        return value;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// count bytes from a seeded generator: a long random run that needs no corpus file.
inline std::vector<uint8_t> seeded_bytes(uint32_t seed, size_t count) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random() >> 24);
    return bytes;
}
