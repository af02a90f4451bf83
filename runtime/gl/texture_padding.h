// Texture uploads on OpenGL implementations without non-power-of-two textures: the padded
// size and the padded copy. Pure, no GL calls.
// Threads: any; no state.
#pragma once

#include <cstdint>

// Smallest power of two not below n (n >= 1).
int32_t next_power_of_two(int32_t n);
// Copies a w x h image into a tw x th buffer, repeating the last column and row once
// beside it where the buffer is larger.
void pad_pixels(const uint32_t* source, int32_t w, int32_t h, uint32_t* target, int32_t tw,
                int32_t th);
