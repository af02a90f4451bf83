// Handle lists: numbered fixed-size items at stable addresses with reused 1-based indices,
// used for the hardware images (and for the file lists start-up makes, which nothing uses).
// Threads: a list made with list_new_locked may be added to and removed from on several
// threads; list_get never locks and may run on any thread at any time.
#pragma once

#include <cstdint>

struct handle_list;

handle_list* list_new(int32_t item_size);
handle_list* list_new_locked(int32_t item_size);
// Index of a zeroed, live item; 0 when no storage could be had (after the alerts).
int32_t list_add(handle_list* list);
// -1 when the item was live and is now released, else 0.
int32_t list_remove(handle_list* list, int32_t index);
void* list_get(handle_list* list, int32_t index);
// The item's index (its trailing word): non-zero while live, 0 after release.
int32_t list_index_of(handle_list* list, const void* item);
