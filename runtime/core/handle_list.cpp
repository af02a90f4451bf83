#include "runtime/core/handle_list.h"

#include "runtime/base/allocation.h"
#include "runtime/core/error.h"
#include "runtime/testing/test_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr int32_t max_blocks = 63;

void* list_calloc(size_t count, size_t size) { return runtime_calloc(count, size); }

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

} // namespace

// Items are laid out at a stride rounded up so that every item and its trailing index word
// are aligned: items hold records with pointers, and the index word is read atomically.
struct handle_list {
    size_t item_size = 0;
    size_t word_offset = 0; // the trailing index word, after the item
    size_t stride = 0;

    uint8_t* current_block = nullptr;
    int64_t used_slots = 0;
    int64_t block_capacity = 0;
    uint8_t* blocks[max_blocks] = {};
    int32_t block_count = 0;

    int32_t* free_stack = nullptr;
    int32_t* free_stack_previous = nullptr;
    int32_t free_top = 0;
    int64_t free_capacity = 0;

    // Read by list_get on any thread without a lock: the table is published before the
    // count that covers its new entry. Earlier tables are never freed while the list lives
    // (a reader may still hold one, however slow), each chained through entry 0 of its
    // successor; together they take no more room than the current table.
    std::atomic<uint8_t**> item_table{nullptr};
    std::atomic<int32_t> count{0};
    int64_t table_capacity = 0;

    bool locked = false;
    std::mutex add_lock;
    std::mutex free_lock;
};

namespace {

std::atomic_ref<uint32_t> index_word(const handle_list* list, const void* item) {
    auto* word = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(const_cast<void*>(item)) +
                                             list->word_offset);
    return std::atomic_ref<uint32_t>(*word);
}

// Locks a mutex only for lists made with their locks.
class optional_lock {
  public:
    optional_lock(bool use, std::mutex& mutex) : mutex_(use ? &mutex : nullptr) {
        if (mutex_) mutex_->lock();
    }
    ~optional_lock() {
        if (mutex_) mutex_->unlock();
    }
    optional_lock(const optional_lock&) = delete;
    optional_lock& operator=(const optional_lock&) = delete;

  private:
    std::mutex* mutex_;
};

handle_list* make_list(int32_t item_size, bool locked) {
    auto* list = new (std::nothrow) handle_list;
    if (!list) return nullptr;
    list->item_size = item_size > 0 ? size_t(item_size) : 0;
    list->word_offset = round_up(list->item_size, alignof(uint32_t));
    list->stride = round_up(list->word_offset + sizeof(uint32_t), alignof(std::max_align_t));
    list->locked = locked;
    return list;
}

void report_no_buffer(const handle_list* list) {
    alert_box("list_add: failed to allocate new buffer, structure size:");
    alert_number_box(list->stride > size_t(INT32_MAX) ? INT32_MAX : int32_t(list->stride));
}

bool new_block(handle_list* list) {
    if (list->block_count == max_blocks) return false;
    int64_t capacity = 2 * list->block_capacity + 1;
    if (capacity > INT32_MAX || size_t(capacity + 1) > SIZE_MAX / list->stride) return false;
    auto* block = static_cast<uint8_t*>(list_calloc(size_t(capacity + 1), list->stride));
    if (!block) return false;
    list->blocks[list->block_count++] = block;
    list->current_block = block;
    list->block_capacity = capacity;
    list->used_slots = 0;
    return true;
}

// Makes room in the item table for index.
bool grow_table(handle_list* list, int32_t index) {
    if (index <= list->table_capacity) return true;
    int64_t capacity = 2 * list->table_capacity + 1;
    auto* table = static_cast<uint8_t**>(list_calloc(size_t(capacity + 1), sizeof(uint8_t*)));
    if (!table) return false;
    uint8_t** old = list->item_table.load(std::memory_order_relaxed);
    if (old) std::memcpy(table + 1, old + 1, size_t(list->table_capacity) * sizeof(uint8_t*));
    table[0] = reinterpret_cast<uint8_t*>(old);
    list->table_capacity = capacity;
    list->item_table.store(table, std::memory_order_release);
    return true;
}

bool push_free(handle_list* list, int32_t index) {
    if (list->free_top == list->free_capacity) {
        int64_t capacity = 2 * list->free_capacity + 1;
        if (capacity > INT32_MAX) return false;
        auto* stack = static_cast<int32_t*>(list_calloc(size_t(capacity + 1), sizeof(int32_t)));
        if (!stack) return false;
        if (list->free_stack)
            std::memcpy(stack, list->free_stack, size_t(list->free_capacity + 1) * sizeof(int32_t));
        std::free(list->free_stack_previous);
        list->free_stack_previous = list->free_stack;
        list->free_stack = stack;
        list->free_capacity = capacity;
    }
    list->free_stack[++list->free_top] = index;
    return true;
}

int32_t pop_free(handle_list* list) {
    optional_lock guard(list->locked, list->free_lock);
    return list->free_top > 0 ? list->free_stack[list->free_top--] : 0;
}

// The item of a handed-out index, or none; the table and count are read lock-free.
uint8_t* item_of(const handle_list* list, int32_t index) {
    if (index < 1 || index > list->count.load(std::memory_order_acquire)) return nullptr;
    return list->item_table.load(std::memory_order_acquire)[index];
}

} // namespace

handle_list* list_new(int32_t item_size) { return make_list(item_size, false); }

handle_list* list_new_locked(int32_t item_size) { return make_list(item_size, true); }

int32_t list_add(handle_list* list) {
    if (!list) return 0;
    optional_lock guard(list->locked, list->add_lock);
    if (int32_t index = pop_free(list)) {
        uint8_t* item = list->item_table.load(std::memory_order_relaxed)[index];
        std::memset(item, 0, list->item_size);
        index_word(list, item).store(uint32_t(index), std::memory_order_release);
        return index;
    }
    int32_t count = list->count.load(std::memory_order_relaxed);
    if (count == INT32_MAX || (list->used_slots == list->block_capacity && !new_block(list))) {
        report_no_buffer(list);
        return 0;
    }
    int32_t index = count + 1;
    if (!grow_table(list, index)) {
        report_no_buffer(list);
        return 0;
    }
    uint8_t* item = list->current_block + size_t(list->used_slots + 1) * list->stride;
    ++list->used_slots;
    index_word(list, item).store(uint32_t(index), std::memory_order_release);
    list->item_table.load(std::memory_order_relaxed)[index] = item;
    list->count.store(index, std::memory_order_release);
    return index;
}

int32_t list_remove(handle_list* list, int32_t index) {
    if (!list) return 0;
    optional_lock guard(list->locked, list->free_lock);
    uint8_t* item = item_of(list, index);
    if (item == nullptr || index_word(list, item).load(std::memory_order_acquire) == 0) return 0;
    // Without room on the free stack the index is still released, only never reused.
    push_free(list, index);
    index_word(list, item).store(0, std::memory_order_release);
    return -1;
}

void* list_get(handle_list* list, int32_t index) {
    if (!list) return nullptr;
    uint8_t* item = item_of(list, index);
    if (item == nullptr || index_word(list, item).load(std::memory_order_acquire) == 0)
        return nullptr;
    return item;
}

int32_t list_index_of(handle_list* list, const void* item) {
    if (!list || !item) return 0;
    return int32_t(index_word(list, item).load(std::memory_order_acquire));
}

int32_t list_test_block_count(const handle_list* list) { return list ? list->block_count : 0; }

void list_test_delete(handle_list* list) {
    if (!list) return;
    for (int32_t i = 0; i < list->block_count; ++i)
        std::free(list->blocks[i]);
    uint8_t** table = list->item_table.load(std::memory_order_acquire);
    while (table) {
        auto** previous = reinterpret_cast<uint8_t**>(table[0]);
        std::free(table);
        table = previous;
    }
    std::free(list->free_stack);
    std::free(list->free_stack_previous);
    delete list;
}
