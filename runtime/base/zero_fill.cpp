// Zero-filling by giving whole pages back (MADV_DONTNEED on private memory reads as zero).
#include "runtime/base/zero_fill.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// Gives the whole pages inside the area back with madvise and clears only the partial ends with
// memset; when there is no whole page, or madvise fails, memset clears all of it.
void zero_fill(void* area, size_t bytes) {
    auto* p = static_cast<uint8_t*>(area);
    const auto start = reinterpret_cast<uintptr_t>(p);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // First rounds the start up to a page boundary and last rounds the end down: with 4096-byte
    // pages, start 100 and 10000 bytes give first 4096 and last 8192.
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = (start + bytes) / page * page;
    if (page == 0 || last <= first ||
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
        std::memset(p, 0, bytes);
        return;
    }
    std::memset(p, 0, first - start);
    std::memset(reinterpret_cast<uint8_t*>(last), 0, start + bytes - last);
}
