/*
 * Hands out never-moving storage by bumping a point through the newest block until the next
 * request would reach its limit. A full block is not extended: a new, larger block is taken and
 * chained to the older ones through a side record, so earlier addresses stay valid. area holds the
 * newest block, its point, limit and size. static_mark and static_restore save and reset the
 * point, but only within the current block. static_area_init frees every block before taking a
 * fresh one.
 */
#include "runtime/strings/static_area.h"

#include "runtime/base/module_state.h"
#include "runtime/strings/strings_memory.h"
#include "runtime/testing/test_hooks.h"

#include <cstdint>

namespace {

constexpr size_t first_block_size = 1048576;

// Blocks are chained through a small side record so that every block stays reachable (and
// in place) for the life of the process.
struct static_block {
    static_block* previous = nullptr;
    uint8_t* bytes = nullptr;
};

struct static_area_state {
    static_block* newest = nullptr;
    uint8_t* block = nullptr;
    uint8_t* point = nullptr;
    uint8_t* limit = nullptr;
    size_t size = 0;
};
static_area_state area;

// Both pieces are allocated before area is touched, so on either failure both are released and
// error_memory_static_area is raised.
void take_block(size_t size) {
    auto* link = static_cast<static_block*>(strings_malloc(sizeof(static_block)));
    auto* bytes = static_cast<uint8_t*>(strings_malloc(size));
    if (!link || !bytes) {
        strings_release_memory(link);
        strings_release_memory(bytes);
        strings_out_of_memory(error_memory_static_area);
    }
    *link = static_block{area.newest, bytes};
    area.newest = link;
    area.block = bytes;
    area.point = bytes;
    area.limit = bytes + size;
    area.size = size;
}

void release_all_blocks() {
    while (area.newest) {
        static_block* previous = area.newest->previous;
        strings_release_memory(area.newest->bytes);
        strings_release_memory(area.newest);
        area.newest = previous;
    }
    reset_state(area);
}

} // namespace

void static_area_init() {
    release_all_blocks();
    take_block(first_block_size);
}

uint8_t* static_alloc(size_t n) {
    if (!area.block) take_block(first_block_size);
    // The new point must stay strictly below the limit; a request ending exactly there
    // starts a new block.
    if (n < static_cast<size_t>(area.limit - area.point)) {
        uint8_t* old = area.point;
        area.point += n;
        return old;
    }
    // A new block is n plus twice the current size: after the first 1 MiB block, a 100-byte
    // request that does not fit takes a 2,097,252-byte block and returns its first 100 bytes.
    if (n > SIZE_MAX - 2 * area.size) strings_out_of_memory(error_memory_static_area);
    take_block(n + 2 * area.size);
    area.point = area.block + n;
    return area.block;
}

// A mark from an older block, or one outside the current block, sets the point back to the start
// of the current block.
void static_restore(uint8_t* mark) {
    bool inside = mark != nullptr && area.block != nullptr &&
                  std::uintptr_t(mark) >= std::uintptr_t(area.block) &&
                  std::uintptr_t(mark) <= std::uintptr_t(area.limit);
    area.point = inside ? mark : area.block;
}

uint8_t* static_mark() { return area.point; }

size_t static_test_block_size() { return area.size; }
uint8_t* static_test_limit() { return area.limit; }
