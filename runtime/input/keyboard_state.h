// The keyboard model's records: held keys, the key-hit queue, the emulated keyboard port,
// the releases to swallow, the key-text replay flag and the key-pressed signal.
// Threads: every access holds keyboard_lock (key_down and key_up on the window thread,
// display-loop lock-key sync, start-up); readers of the queues must take it too.
#pragma once

#include <atomic>
#include <cstdint>

// Held keys in the order they were pressed, without duplicates. Num Lock and Caps Lock are
// held while they are on. Bounded: a press beyond the capacity is not recorded as held.
constexpr int32_t held_keys_capacity = 256;
struct held_key_list {
    int32_t codes[held_keys_capacity] = {};
    int32_t count = 0;
};

// Every press (positive code) and release (negative code) the program could read, with a
// flag for keys of the keypad. When full the oldest entry is lost.
constexpr uint32_t key_hit_queue_size = 8192;
struct key_hit_entry {
    int32_t code = 0;
    int32_t keypad = 0;
};
struct key_hit_ring {
    key_hit_entry entries[key_hit_queue_size] = {};
    uint32_t write = 0;
    uint32_t read = 0;
};

// Scan-code bytes as the keyboard port would deliver them, oldest first.
constexpr int32_t key_port_queue_size = 256;
struct key_port_list {
    uint8_t bytes[key_port_queue_size] = {};
    int32_t count = 0;
};

// Codes whose release is swallowed because their press was trapped; 0 marks a free entry.
constexpr int32_t trapped_releases_size = 256;
struct trapped_release_list {
    int32_t codes[trapped_releases_size] = {};
    int32_t last_used = -1;
};

// The keyboard model. Every field but key_pressed is read and written only under
// keyboard_lock: by key_down and key_up on the window thread, the display loop's lock-key
// sync and start-up (keyboard_startup resets the struct).
struct keyboard_state {
    held_key_list held_keys;               // written by key_down, key_up and lock-key sync
    key_hit_ring key_hit_queue;            // appended by key_down and key_up
    key_port_list key_port_queue;          // as above; starts with byte 129
    trapped_release_list trapped_releases; // releases of presses a key trap took
    bool macro_replaying = false;          // set while a key text is being replayed
    // Set at the end of every key_down (under the lock); release/acquire.
    std::atomic<int32_t> key_pressed{0};
};
extern keyboard_state keyboard;

// Helpers for key_down and key_up; the caller holds keyboard_lock.
void key_hit_queue_append(int32_t code, int32_t keypad);
void key_port_queue_push(uint8_t byte);
void trapped_releases_record(int32_t code);
// Clears the entry holding code and answers true, or answers false when there is none.
bool trapped_releases_take(int32_t code);
// Either key of the pair held; the caller holds keyboard_lock.
bool shift_held();
bool ctrl_held();
bool alt_held();
// Adds the code to held_keys when absent, removes it when present.
void toggle_held_key(int32_t code);
// Runs the registered full-screen action, if any.
void cycle_full_screen();
