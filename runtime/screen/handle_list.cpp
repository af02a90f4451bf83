// Placeholder until handle lists land: stable items, reused indices, one lock.
#include "runtime/screen/handle_list.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// Items are separate heap blocks, so an item's address stays put while the vectors grow. live[i]
// and items[i] describe index i + 1, and free_indices holds removed indices, the last removed on
// top.
struct handle_list {
    int32_t item_size = 0;
    std::vector<std::unique_ptr<unsigned char[]>> items;
    std::vector<int32_t> live;
    std::vector<int32_t> free_indices;
    std::mutex lock;
};

handle_list* list_new(int32_t item_size) {
    auto* list = new handle_list;
    list->item_size = item_size;
    return list;
}

handle_list* list_new_locked(int32_t item_size) { return list_new(item_size); }

// Returns a 1-based index, reusing a removed one before appending. After adding 1 and 2 and
// removing 1, the next add returns 1 again. Either way the item is zeroed and marked live.
int32_t list_add(handle_list* list) {
    const std::lock_guard<std::mutex> guard(list->lock);
    int32_t index = 0;
    if (!list->free_indices.empty()) {
        index = list->free_indices.back();
        list->free_indices.pop_back();
    } else {
        list->items.emplace_back(new unsigned char[static_cast<size_t>(list->item_size)]);
        list->live.push_back(0);
        index = static_cast<int32_t>(list->items.size());
    }
    std::memset(list->items[static_cast<size_t>(index - 1)].get(), 0,
                static_cast<size_t>(list->item_size));
    list->live[static_cast<size_t>(index - 1)] = 1;
    return index;
}

// Returns -1 after removing and 0 for an index out of range or already removed. A second remove of
// the same index is therefore refused, and no index is pushed onto free_indices twice.
int32_t list_remove(handle_list* list, int32_t index) {
    const std::lock_guard<std::mutex> guard(list->lock);
    if (index < 1 || index > static_cast<int32_t>(list->items.size()) ||
        list->live[static_cast<size_t>(index - 1)] == 0)
        return 0;
    list->live[static_cast<size_t>(index - 1)] = 0;
    list->free_indices.push_back(index);
    return -1;
}

void* list_get(handle_list* list, int32_t index) {
    const std::lock_guard<std::mutex> guard(list->lock);
    if (index < 1 || index > static_cast<int32_t>(list->items.size()) ||
        list->live[static_cast<size_t>(index - 1)] == 0)
        return nullptr;
    return list->items[static_cast<size_t>(index - 1)].get();
}

// Linear search by address; a removed item gives 0, the same as an unknown address.
int32_t list_index_of(handle_list* list, const void* item) {
    const std::lock_guard<std::mutex> guard(list->lock);
    for (size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i].get() == item)
            return list->live[i] != 0 ? static_cast<int32_t>(i + 1) : 0;
    return 0;
}
