#include "runtime/strings/static_area.h"

#include "runtime/core/error.h"

#include <cstdlib>

namespace {

struct static_area_state {
    uint8_t* block = nullptr;
    uint8_t* point = nullptr;
    uint8_t* limit = nullptr;
    size_t size = 0;
};
static_area_state area;

bool new_block(size_t size) {
    auto* block = static_cast<uint8_t*>(std::malloc(size));
    if (!block)
        return false;
    area.block = block;
    area.point = block;
    area.limit = block + size;
    area.size = size;
    return true;
}

} // namespace

void static_area_init() {
    if (!new_block(1048576))
        raise_error(504);
}

uint8_t* static_alloc(size_t n) {
    if (!area.block)
        static_area_init();
    if (static_cast<size_t>(area.limit - area.point) > n) {
        uint8_t* old = area.point;
        area.point += n;
        return old;
    }
    if (!new_block(n + 2 * area.size))
        raise_error(504);
    uint8_t* start = area.point;
    area.point += n;
    return start;
}

void static_restore(uint8_t* mark) {
    area.point = (mark >= area.block && mark <= area.limit) ? mark : area.block;
}

uint8_t* static_mark() { return area.point; }
