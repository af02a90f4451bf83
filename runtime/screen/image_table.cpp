// The image table: records in fixed chunks of 4096 that never move once allocated (the
// display loop reads the display page's record while the table grows), the free index
// stack, index allocation, destroying an image with the storage it owns, and the storage of
// the current screen's page table.
#include "runtime/base/allocation.h"
#include "runtime/core/error.h"
#include "runtime/screen/image.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

image_state pages;

namespace {
constexpr int32_t chunk_records = 4096;
constexpr int32_t max_chunks = image_index_limit / chunk_records;
constexpr int32_t stack_step = 4096;

struct table_state {
    std::atomic<image_record*> chunks[max_chunks] = {};
    int32_t table_capacity = 0;
    int32_t next_unused_index = 0;
    int32_t* free_index_stack = nullptr;
    int32_t free_capacity = 0;
    int32_t free_top = -1;
};
table_state table;

image_record* slot(int32_t index) {
    return table.chunks[index / chunk_records].load(std::memory_order_acquire) +
           index % chunk_records;
}

// Adds one cleared chunk; 0 at the hardware-image range or when memory runs out.
int32_t grow_table() {
    int32_t chunk = table.table_capacity / chunk_records;
    if (chunk >= max_chunks) return 0;
    auto* records = static_cast<image_record*>(runtime_calloc(chunk_records, sizeof(image_record)));
    if (!records) return 0;
    table.chunks[chunk].store(records, std::memory_order_release);
    table.table_capacity += chunk_records;
    return 1;
}
} // namespace

void image_table_init() {
    if (table.table_capacity == 0 && !grow_table()) critical_error(error_memory_image_table);
    if (!table.free_index_stack) {
        table.free_index_stack =
            static_cast<int32_t*>(runtime_malloc(stack_step * sizeof(int32_t)));
        if (!table.free_index_stack) critical_error(error_memory_free_index_stack);
        table.free_capacity = stack_step;
    }
    page_table_reserve(1);
}

void image_table_startup() {
    image_table_init();
    // Start-up runs once in the program; tests run it again, so images left from before
    // give back what they own.
    for (int32_t index = 0; index < table.next_unused_index; ++index)
        destroy_image(index);
    for (int32_t chunk = 0; chunk < table.table_capacity / chunk_records; ++chunk)
        std::memset(static_cast<void*>(table.chunks[chunk].load(std::memory_order_relaxed)), 0,
                    chunk_records * sizeof(image_record));
    table.next_unused_index = 0;
    table.free_top = -1;
    new_image_index();
    new_image_index();
    slot(0)->in_use = 0;
    slot(1)->in_use = 0;
}

int32_t new_image_index() {
    int32_t index;
    if (table.free_top >= 0) {
        index = table.free_index_stack[table.free_top--];
    } else {
        if (table.next_unused_index == table.table_capacity && !grow_table())
            critical_error(error_memory_image_table);
        index = table.next_unused_index++;
    }
    slot(index)->in_use = 1;
    return index;
}

int32_t release_image_index(int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(table.table_capacity) ||
        !slot(index)->in_use)
        return 0;
    if (table.free_top >= table.free_capacity - 1) {
        auto* grown = static_cast<int32_t*>(runtime_realloc(
            table.free_index_stack, (table.free_capacity + stack_step) * sizeof(int32_t)));
        if (!grown) critical_error(error_memory_free_index_stack);
        table.free_index_stack = grown;
        table.free_capacity += stack_step;
    }
    // Memory-block locks are never taken on this program's images.
    std::memset(static_cast<void*>(slot(index)), 0, sizeof(image_record));
    table.free_index_stack[++table.free_top] = index;
    return 1;
}

image_record* image_at(int32_t index) {
    if (index < 0 || index >= table.next_unused_index) return nullptr;
    image_record* record = slot(index);
    return record->in_use ? record : nullptr;
}

void destroy_image(int32_t index) {
    image_record* r = image_at(index);
    if (!r) return;
    if (r->storage_flags & pixels_owned) std::free(r->pixels);
    if (r->storage_flags & palette_owned) std::free(r->palette);
    release_image_index(index);
}

int32_t image_next_unused_index() { return table.next_unused_index; }

int32_t page_table_reserve(int32_t entries) {
    if (entries <= pages.page_count) return 1;
    if (entries > pages.page_table_capacity) {
        int64_t wanted = entries < 64 ? 64 : entries + entries / 2;
        if (wanted > max_page_number + 1) wanted = max_page_number + 1;
        if (wanted < entries) return 0;
        auto* grown =
            static_cast<int32_t*>(runtime_realloc(pages.page_table, wanted * sizeof(int32_t)));
        if (!grown) return 0;
        pages.page_table = grown;
        pages.page_table_capacity = static_cast<int32_t>(wanted);
    }
    std::memset(pages.page_table + pages.page_count, 0,
                (entries - pages.page_count) * sizeof(int32_t));
    pages.page_count = entries;
    return 1;
}
