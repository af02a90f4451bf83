// A zero-filled image of the 16-bit real-mode address space: linear address N is byte N.
// Holds the BIOS data area (key buffer, keyboard status bytes, tick count), the text
// screen memory at 0xB8000, the mode 13 page at 0xA0000 and the conventional string area.
// Threads: written by the program thread, key_down and key_up (under keyboard_lock) and
// the display loop; the key buffer offsets are published with release/acquire.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t conventional_memory_size = 1114099;
extern uint8_t conventional_memory[conventional_memory_size];

// Linear addresses used across the runtime.
constexpr size_t bios_keyboard_flags_0 = 0x417;
constexpr size_t bios_keyboard_flags_1 = 0x418;
constexpr size_t bios_keyboard_flags_2 = 0x496;
constexpr size_t bios_key_buffer_head = 0x41A;
constexpr size_t bios_key_buffer_tail = 0x41C;
constexpr size_t bios_tick_count = 0x46C;
constexpr size_t conventional_string_area_start = 0x500;
constexpr size_t conventional_string_area_size = 65536;
constexpr size_t text_screen_memory = 0xB8000;
constexpr size_t mode13_screen_memory = 0xA0000;

// Clears the whole image (start-up).
void clear_conventional_memory();
