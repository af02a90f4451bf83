// The key translation table: one row per key with its identity, its PC scan code and the
// code it produces in each of eight shift states, plus the lookups built on it (which row
// a runtime key code uses, its key-hit code, its trap scan code, its modifier class). From
// the same lines, the US layout: what each key types.
// Threads: constant data and pure functions; safe from any thread.
#pragma once

#include <array>
#include <cstdint>

struct key_translation_row {
    int32_t identity;  // letters: lower-case character; other characters: itself;
                       // extended: high byte of the code; keypad: 512 + k
    int32_t scan;      // 0 for a key that has no scan code
    int32_t states[8]; // 0 none, 1 Shift, 2 Ctrl, 3 Alt, 4 keypad digit, 7 keypad digit+Shift
};

// Rows 0-255 characters, 256 + s the extended key s * 256, 512 + k keypad key k.
constexpr int32_t key_translation_row_count = 528;
constexpr int32_t key_row_extended = 256;
constexpr int32_t key_row_keypad = 512;
constexpr int32_t keypad_key_count = 16;        // 0-9, period, slash, asterisk, minus, plus, Enter
constexpr int32_t keypad_cursor_key_count = 11; // 0-9 and period have a cursor role
extern const std::array<key_translation_row, key_translation_row_count> key_translation_table;

// The US layout by scan code: the printable character the key types without and with Shift
// (Caps Lock aside); 0 for keys that type none.
struct us_layout_key {
    uint8_t plain;
    uint8_t shifted;
};
constexpr int32_t us_layout_scan_count = 128;
extern const std::array<us_layout_key, us_layout_scan_count> us_layout;

// The row a key code uses, or -1 for codes without one (negative, named keys, pseudo-keys).
int32_t key_row_index(int32_t code);
// True for keypad keys in their digit role (100256 to 100266): the states 4 and 7 apply.
bool is_keypad_digit_role(int32_t code);

// The code recorded in the key-hit queue: keypad keys become the character or extended code
// they stand for (keypad flag 1); everything else is itself (flag 0).
struct key_hit {
    int32_t code;
    int32_t keypad;
};
key_hit key_hit_code(int32_t code);

// The keypad key that a character or extended code also stands for, or 0 when none.
int32_t keypad_equivalent(int32_t code);

// Shift, Ctrl, Alt and the lock keys: the class bits used by key traps and the scan code
// they put on the keyboard port.
struct lock_modifier_key {
    int32_t code;
    int32_t trap_class; // 3 Shift, 4 Ctrl, 8 Alt, 32 Num Lock, 64 Caps Lock, 0 Scroll Lock
    int32_t port_scan;
};
// The entry for code, or nullptr when it is no lock or modifier key.
const lock_modifier_key* find_lock_modifier_key(int32_t code);

// The scan code of a key's row when the row produces anything in state 0, else 0.
int32_t key_row_scan(int32_t code);
// Scan code a key trap compares with its user scan code (modifiers and locks included).
int32_t key_trap_scan(int32_t code);
// 1 for the keys that sit apart from the typing block (gray cursor keys, keypad slash and
// Enter, right Ctrl and Alt): the bit 128 of a trap's user shift flags.
int32_t key_extended_flag(int32_t code);
