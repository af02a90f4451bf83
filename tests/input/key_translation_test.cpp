// Whole-table checks of the key translation data against the keyboard's own rules.
#include "runtime/input/key_translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Indexes the table without a range check; callers pass only valid row indices.
const key_translation_row& row(int32_t index) {
    return key_translation_table[static_cast<size_t>(index)];
}

// Each letter row starts at its first scan code and counts up by one per key: 'q' is 16, 'a' 30,
// 'z' 44. Lower and upper case share the identity and scan code. States 0 and 1 hold the character
// itself, state 2 its control code, and state 3 the scan code times 256. For 'q' that is 17 and
// 4096.
TEST(key_translation_table, letters_follow_the_keyboard_rows) {
    const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int32_t first_scans[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        for (size_t i = 0; i < rows[r].size(); ++i) {
            int32_t lower = rows[r][i];
            int32_t scan = first_scans[r] + static_cast<int32_t>(i);
            for (int32_t c : {lower, lower - 32}) {
                SCOPED_TRACE(std::string(1, static_cast<char>(c)));
                EXPECT_EQ(row(c).identity, lower);
                EXPECT_EQ(row(c).scan, scan);
                EXPECT_EQ(row(c).states[0], c);
                EXPECT_EQ(row(c).states[1], c);
                EXPECT_EQ(row(c).states[2], lower - 'a' + 1);
                EXPECT_EQ(row(c).states[3], scan * 256);
            }
        }
    }
}

// The unshifted and shifted character of one key must have the same nonzero scan code and the same
// state 2 and state 3 values.
TEST(key_translation_table, both_characters_of_a_key_share_scan_ctrl_and_alt) {
    const std::string pairs[] = {"1!", "2@", "3#", "4$", "5%",  "6^", "7&",  "8*", "9(", "0)", "-_",
                                 "=+", "[{", "]}", ";:", "'\"", "`~", "\\|", ",<", ".>", "/?"};
    for (const std::string& pair : pairs) {
        SCOPED_TRACE(pair);
        const key_translation_row& first = row(static_cast<uint8_t>(pair[0]));
        const key_translation_row& second = row(static_cast<uint8_t>(pair[1]));
        EXPECT_NE(first.scan, 0);
        EXPECT_EQ(first.scan, second.scan);
        EXPECT_EQ(first.states[2], second.states[2]);
        EXPECT_EQ(first.states[3], second.states[3]);
    }
}

// Below key_row_keypad, rows 0 to 255 carry a key only for printable codes 32 to 126 and 8, 9, 13
// and 27. Rows from 256 carry one for the listed extended scan codes. An upper-case row's identity
// is its lower-case code, any other row's is index modulo 256, and states 4 to 7 stay zero.
TEST(key_translation_table, rows_without_a_key_are_empty) {
    const std::set<int32_t> keyed_controls = {8, 9, 13, 27};
    const std::set<int32_t> extended = {59,   60, 61, 62, 63, 64, 65, 66, 67, 68, 0x85,
                                        0x86, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    for (int32_t index = 0; index < key_row_keypad; ++index) {
        bool keyed = index < 256 ? (index >= 32 && index <= 126) || keyed_controls.count(index) != 0
                                 : extended.count(index - 256) != 0;
        SCOPED_TRACE(index);
        EXPECT_EQ(row(index).scan != 0, keyed);
        EXPECT_EQ(row(index).states[0] != 0, keyed);
        EXPECT_EQ(row(index).identity,
                  index < 256 && std::isupper(index) ? index + 32 : index % 256);
        for (int32_t state = 4; state < 8; ++state)
            EXPECT_EQ(row(index).states[state], 0);
    }
    // Each keypad row's identity is its own row index, not a character.
    for (int32_t k = 0; k < keypad_key_count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(row(key_row_keypad + k).identity, key_row_keypad + k);
        EXPECT_EQ(row(key_row_keypad + k).states[5], 0);
        EXPECT_EQ(row(key_row_keypad + k).states[6], 0);
    }
}

// For scan 59, states 0 to 3 are 0x3B00, 84×256 = 0x5400, 94×256 = 0x5E00 and 104×256 = 0x6800.
TEST(key_translation_table, function_keys_follow_their_rule) {
    for (int32_t scan = 59; scan <= 68; ++scan) {
        const key_translation_row& f = row(256 + scan);
        EXPECT_EQ(f.identity, scan);
        EXPECT_EQ(f.scan, scan);
        EXPECT_EQ(f.states[0], scan * 256);
        EXPECT_EQ(f.states[1], (scan + 25) * 256);
        EXPECT_EQ(f.states[2], (scan + 35) * 256);
        EXPECT_EQ(f.states[3], (scan + 45) * 256);
    }
}

struct lookup_case {
    int32_t code;
    int32_t row_index;
    int32_t hit_code;
    int32_t keypad;
};

// Negative codes and codes from 0x10000 up to 100255 have no row. Codes 0 to 255 use their own
// row. Codes 256 to 0xFFFF use row 256 plus the high byte, so 256 goes to 257 and 0xFFFF to 511.
// The codes 100256 to 100271 and 200000 to 200010 use the keypad rows from 512 and are flagged as
// keypad hits. A code without a row keeps itself as its hit code with keypad 0.
const lookup_case lookup_cases[] = {
    {-1, -1, -1, 0},          {0, 0, 0, 0},
    {255, 255, 255, 0},       {256, 257, 256, 0},
    {0xFFFF, 511, 0xFFFF, 0}, {0x10000, -1, 0x10000, 0},
    {100255, -1, 100255, 0},  {100256, 512, 48, 1},
    {100266, 522, 46, 1},     {100271, 527, 13, 1},
    {100272, -1, 100272, 0},  {200000, 512, 0x5200, 1},
    {200010, 522, 0x5300, 1}, {200011, -1, 200011, 0},
};

TEST(key_translation_table, codes_find_their_rows_and_hit_codes) {
    for (const lookup_case& c : lookup_cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(key_row_index(c.code), c.row_index);
        key_hit hit = key_hit_code(c.code);
        EXPECT_EQ(hit.code, c.hit_code);
        EXPECT_EQ(hit.keypad, c.keypad);
    }
}

} // namespace
