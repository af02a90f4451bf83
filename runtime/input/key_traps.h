// Key traps and key texts of the key_event_table, as key_down consults them.
// Threads: called by key_down under keyboard_lock. The program thread's event dispatch
// counts the trap counters down under the same lock, so they are plain bytes.
#pragma once

#include <cstdint>

// Looks for a trap on the key (by user scan code, then by code); on a match counts the
// event, sets hook_request, records the release to swallow and answers true.
bool key_trap_fire(int32_t code, int32_t hit_code);
// Replays the key text set for the key, if any, as presses and releases of its bytes and
// answers true. Never while a text is already being replayed.
bool key_text_replay(int32_t code, int32_t hit_code);
