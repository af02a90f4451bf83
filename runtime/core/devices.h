// The input device table: record 1 the keyboard, record 2 the mouse. Controller devices
// never appear. The game-device statements that read it are not part of this program.
// Threads: filled at start-up on the main thread; read-only afterwards.
#pragma once

#include <cstdint>
#include <string>

struct device_record {
    uint8_t in_use;
    int32_t kind; // 1 controller, 2 keyboard, 3 mouse
    std::string description;
    std::string name;
    int32_t buttons;
    int32_t axes;
    int32_t wheels;
    int32_t state_size;
    uint8_t* states; // two states of state_size bytes
};

constexpr int32_t device_table_capacity = 3;

// Written by start-up on the main thread before the other threads exist; read-only
// afterwards (nothing in this program updates the states).
struct devices_state {
    device_record device_table[device_table_capacity] = {}; // numbered from 1
    int32_t device_count = 0;
};
extern devices_state devices;

void devices_startup();
