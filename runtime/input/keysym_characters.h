// Which keysyms type a character, and the code page 437 byte of that character: the part of
// the keysym table that reads the character set.
// Threads: constant tables, a look-up table built on first use (thread-safe static); any
// thread.
#pragma once

#include <cstdint>

// True for keysyms that type a character, and for the dead keys, which start one.
bool types_character(uint32_t keysym);

// The code page byte of the character a keysym types; 0 when the code page lacks it. The
// bytes 0 to 31 and 127 are never typed: their glyphs are pictures of control characters.
uint8_t code_page_byte(uint32_t keysym);
