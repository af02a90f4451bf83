// The BIOS-style key buffer in conventional memory (0x41A to 0x43D): a ring of 16
// character/scan pairs, at most 15 waiting.
// Threads: one producer at a time (under keyboard_lock), one consumer (the program
// thread); offsets are published with release and read with acquire.
#pragma once

#include <cstdint>

struct runtime_string;

// Start-up: head and tail offsets to 30.
void key_buffer_startup();
// Appends a pair; dropped when the buffer is full. Takes keyboard_lock.
void key_buffer_put(uint8_t character, uint8_t scan);
// Takes the oldest pair out: true with the pair, false (nothing changed) when none waits.
// Program thread only.
bool key_buffer_take(uint8_t& character, uint8_t& scan);
// Oldest pair as a temporary string of 1 or 2 bytes, empty when none waits.
runtime_string* poll_key();
