// zero_fill gives whole pages back and clears the partial pages at the ends by hand: every
// byte must read zero afterwards, and nothing outside the area may change.
#include "runtime/base/zero_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(zero_fill, clears_every_byte_and_nothing_beyond) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size = 8 * page;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* memory = static_cast<uint8_t*>(mapped);
    struct case_ {
        size_t start; // offset of the area in the mapping
        size_t bytes;
    };
    const case_ cases[] = {
        {0, size},            // whole pages only
        {1, size - 2},        // partial pages at both ends
        {page / 2, 3 * page}, // starts inside a page, ends inside one
        {100, 200},           // inside one page
        {page - 1, 2},        // across one page boundary, no whole page
        {3 * page, 0},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.bytes << " bytes");
        std::memset(memory, 0x5A, size);
        zero_fill(memory + c.start, c.bytes);
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i) {
            const bool inside = i >= c.start && i < c.start + c.bytes;
            wrong += memory[i] != (inside ? 0 : 0x5A);
        }
        EXPECT_EQ(wrong, 0u);
    }
    munmap(mapped, size);
}

} // namespace
