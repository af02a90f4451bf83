/*
 * Fills the input device table at start-up: old state buffers are freed, the table is reset, then
 * record 1 becomes the keyboard and record 2 the mouse, each with two zeroed states.
 */
#include "runtime/core/devices.h"

#include "runtime/base/module_state.h"
#include "runtime/core/error.h"

#include <cstdlib>

devices_state devices;

namespace {

void fill(device_record& record, int32_t kind, const char* description, const char* name,
          int32_t buttons, int32_t axes, int32_t wheels, int32_t state_size) {
    record.in_use = 1;
    record.kind = kind;
    record.description = description;
    record.name = name;
    record.buttons = buttons;
    record.axes = axes;
    record.wheels = wheels;
    record.state_size = state_size;
    // If this allocation fails, the process ends with error_memory_general.
    record.states = static_cast<uint8_t*>(std::calloc(2, static_cast<size_t>(state_size)));
    if (!record.states) critical_error(error_memory_general);
}

} // namespace

void devices_startup() {
    // Freed before the reset so buffers from an earlier call are not lost; on the first call they
    // are null.
    for (device_record& record : devices.device_table)
        std::free(record.states);
    reset_state(devices);
    fill(devices.device_table[1], 2, "[KEYBOARD][BUTTON]", "Keyboard", 512, 0, 0, 520);
    // buttons + 4 x axes + 4 x wheels + 8
    fill(devices.device_table[2], 3, "[MOUSE][BUTTON][AXIS][WHEEL]", "Mouse", 3, 2, 3,
         3 + 4 * 2 + 4 * 3 + 8);
    devices.device_count = 2;
}
