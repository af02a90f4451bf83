// The key translation table and the US layout, built at compile time from one short line per
// physical key.
#include "runtime/input/key_translation.h"

namespace {

// A key of the typing block. shifted = 0: the key types one character only. shift_code = 0:
// Shift gives the character itself. ctrl and alt: 0 when the combination gives nothing.
struct character_key_line {
    // The scan code the key sends; the same scan goes into the rows of both characters the key
    // types.
    int32_t scan;
    // The unshifted character; this also indexes the row that gets written.
    int32_t normal;
    // The Shift character, which gets its own row with shift state equal to itself.
    int32_t shifted;
    // The state-1 code of the unshifted row, for example 0x0F00 for Shift+Tab.
    int32_t shift_code;
    int32_t ctrl;
    int32_t alt;
};

// Letters are generated from the three keyboard rows; these are all other keys.
constexpr character_key_line character_keys[] = {
    {1, 27, 0, 0, 27, 0},           {2, '1', '!', 0, 0, 0x7800},   {3, '2', '@', 0, 0x0300, 0x7900},
    {4, '3', '#', 0, 0, 0x7A00},    {5, '4', '$', 0, 0, 0x7B00},   {6, '5', '%', 0, 0, 0x7C00},
    {7, '6', '^', 0, 30, 0x7D00},   {8, '7', '&', 0, 0, 0x7E00},   {9, '8', '*', 0, 0, 0x7F00},
    {10, '9', '(', 0, 0, 0x8000},   {11, '0', ')', 0, 0, 0x8100},  {12, '-', '_', 0, 31, 0x8200},
    {13, '=', '+', 0, 0, 0x8300},   {14, 8, 0, 0, 127, 0x0E00},    {15, 9, 0, 0x0F00, 0x9400, 0},
    {26, '[', '{', 0, 27, 0x1A00},  {27, ']', '}', 0, 29, 0x1B00}, {28, 13, 0, 0, 10, 0},
    {39, ';', ':', 0, 0, 0x2700},   {40, '\'', '"', 0, 0, 0x2800}, {41, '`', '~', 0, 0, 0x2900},
    {43, '\\', '|', 0, 28, 0x2B00}, {51, ',', '<', 0, 0, 0x3300},  {52, '.', '>', 0, 0, 0x3400},
    {53, '/', '?', 0, 0, 0x3500},   {57, ' ', 0, 0, 32, 0},
};

// The letters of one keyboard row, which take consecutive scan codes from first_scan.
struct letter_row {
    const char* letters;
    int32_t first_scan;
};
// For example, 'a' gets scan 30, 's' gets 31, and 'z' gets 44.
constexpr letter_row letter_rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

// Extended keys: code high byte, scan, then the codes with none, Shift, Ctrl, Alt.
// F1 to F10 follow a rule and are generated.
struct extended_key_line {
    int32_t high;
    int32_t scan;
    int32_t codes[4];
};
// Rows are indexed by high. F11 and F12 are the only lines whose high byte (0x85, 0x86) differs
// from their scan (87, 88).
constexpr extended_key_line extended_keys[] = {
    {0x85, 87, {0x8500, 0x8500, 0x8900, 0x8B00}}, // F11
    {0x86, 88, {0x8600, 0x8600, 0x8A00, 0x8C00}}, // F12
    {71, 71, {0x4700, 0x4700, 0x7700, 0x9700}},   // Home
    {72, 72, {0x4800, 0x4800, 0x8D00, 0x9800}},   // Up
    {73, 73, {0x4900, 0x4900, 0x8400, 0x9900}},   // Page Up
    {75, 75, {0x4B00, 0x4B00, 0x7300, 0x9B00}},   // Left
    {77, 77, {0x4D00, 0x4D00, 0x7400, 0x9D00}},   // Right
    {79, 79, {0x4F00, 0x4F00, 0x7500, 0x9F00}},   // End
    {80, 80, {0x5000, 0x5000, 0x9100, 0xA000}},   // Down
    {81, 81, {0x5100, 0x5100, 0x7600, 0xA100}},   // Page Down
    {82, 82, {0x5200, 0x5200, 0x9200, 0xA200}},   // Insert
    {83, 83, {0x5300, 0x5300, 0x9300, 0xA300}},   // Delete
};

// Keypad keys 0 to 15: scan, then states 0 (cursor role), 1, 2, 3, 4 (digit role), 7.
struct keypad_key_line {
    // The entry at index k is keypad key k: 0-9, then period, slash, asterisk, minus, plus and
    // Enter.
    int32_t scan;
    int32_t codes[6];
};
// Digit keys have no Alt code (state 3 is 0). In the last four keys, the cursor role and the digit
// role are the same character.
constexpr keypad_key_line keypad_keys[keypad_key_count] = {
    {82, {0x5200, 48, 0x9200, 0, 48, 0x5200}}, {79, {0x4F00, 49, 0x7500, 0, 49, 0x4F00}},
    {80, {0x5000, 50, 0x9100, 0, 50, 0x5000}}, {81, {0x5100, 51, 0x7600, 0, 51, 0x5100}},
    {75, {0x4B00, 52, 0x7300, 0, 52, 0x4B00}}, {76, {0x4C00, 53, 0x8F00, 0, 53, 0x4C00}},
    {77, {0x4D00, 54, 0x7400, 0, 54, 0x4D00}}, {71, {0x4700, 55, 0x7700, 0, 55, 0x4700}},
    {72, {0x4800, 56, 0x8D00, 0, 56, 0x4800}}, {73, {0x4900, 57, 0x8400, 0, 57, 0x4900}},
    {83, {0x5300, 46, 0x9300, 0, 46, 0x5300}}, {53, {47, 47, 0x9500, 0xA400, 47, 47}},
    {55, {42, 42, 0x9600, 0x3700, 42, 42}},    {74, {45, 45, 0x8E00, 0x4A00, 45, 45}},
    {78, {43, 43, 0x9000, 0x4E00, 43, 43}},    {28, {13, 13, 10, 0xA600, 13, 13}},
};

// Writes only identity, scan and states 0-3. States 4-7 keep whatever the table held, which is
// zero outside keypad rows.
constexpr void set_character_row(key_translation_row& row, int32_t identity, int32_t scan,
                                 int32_t normal, int32_t shift, int32_t ctrl, int32_t alt) {
    row.identity = identity;
    row.scan = scan;
    row.states[0] = normal;
    row.states[1] = shift;
    row.states[2] = ctrl;
    row.states[3] = alt;
}

constexpr std::array<key_translation_row, key_translation_row_count> build_table() {
    // Value-initialized, so every row that no line sets keeps scan 0 and all states 0, and
    // key_row_scan answers 0 for it.
    std::array<key_translation_row, key_translation_row_count> table{};
    for (int32_t c = 0; c < key_row_extended; ++c)
        table[c].identity = c;
    for (int32_t s = 0; s < key_row_extended; ++s)
        table[key_row_extended + s].identity = s;
    for (int32_t k = 0; k < keypad_key_count; ++k)
        table[key_row_keypad + k].identity = key_row_keypad + k;

    // Writes made later in this function overwrite earlier ones. Letters come first and the other
    // characters next, and their rows do not overlap.
    for (const letter_row& letters : letter_rows) {
        for (int32_t i = 0; letters.letters[i] != 0; ++i) {
            // The cast through uint8_t keeps a char with its top bit set from turning negative.
            int32_t lower = static_cast<uint8_t>(letters.letters[i]);
            int32_t scan = letters.first_scan + i;
            // Both the lower-case and the upper-case row get the lower-case identity and map
            // states 0 and 1 to their own character. For 'a' this gives ctrl 1 and alt 30 * 256 =
            // 0x1E00.
            for (int32_t c : {lower, lower - 32})
                set_character_row(table[c], lower, scan, c, c, lower - 'a' + 1, scan * 256);
        }
    }
    for (const character_key_line& key : character_keys) {
        // Without a shift_code, the unshifted row maps Shift to itself. The shifted character's
        // row shares the key's scan, Ctrl and Alt codes, so '~' gets scan 41 and Alt 0x2900.
        set_character_row(table[key.normal], key.normal, key.scan, key.normal,
                          key.shift_code != 0 ? key.shift_code : key.normal, key.ctrl, key.alt);
        if (key.shifted != 0)
            set_character_row(table[key.shifted], key.shifted, key.scan, key.shifted, key.shifted,
                              key.ctrl, key.alt);
    }

    // The F1-F10 codes follow from the scan. For F1 (scan 59) the four states are 0x3B00, 0x5400,
    // 0x5E00 and 0x6800.
    for (int32_t scan = 59; scan <= 68; ++scan) { // F1 to F10
        key_translation_row& row = table[key_row_extended + scan];
        row.scan = scan;
        row.states[0] = scan * 256;
        row.states[1] = (scan + 25) * 256;
        row.states[2] = (scan + 35) * 256;
        row.states[3] = (scan + 45) * 256;
    }
    // The row comes from the high byte, not from the scan.
    for (const extended_key_line& key : extended_keys) {
        key_translation_row& row = table[key_row_extended + key.high];
        row.scan = key.scan;
        for (int32_t state = 0; state < 4; ++state)
            row.states[state] = key.codes[state];
    }

    for (int32_t k = 0; k < keypad_key_count; ++k) {
        key_translation_row& row = table[key_row_keypad + k];
        const keypad_key_line& key = keypad_keys[k];
        row.scan = key.scan;
        // codes[0..4] fill states 0-4 and codes[5] fills state 7, so states 5 and 6 stay 0.
        for (int32_t state = 0; state < 5; ++state)
            row.states[state] = key.codes[state];
        row.states[7] = key.codes[5];
    }
    return table;
}

// The extra key of European keyboards has no row (its characters have theirs at other keys);
// the US layout types < and > on it.
constexpr int32_t scan_less_greater = 86;

// ASCII space to tilde.
constexpr bool is_printable(int32_t c) { return c >= ' ' && c <= '~'; }

// The layout is indexed by scan code. Letters type themselves and their upper case, for example
// scan 16 gives {'q', 'Q'}. Scans that nothing sets stay {0, 0}.
constexpr std::array<us_layout_key, us_layout_scan_count> build_us_layout() {
    std::array<us_layout_key, us_layout_scan_count> layout{};
    for (const letter_row& letters : letter_rows) {
        for (int32_t i = 0; letters.letters[i] != 0; ++i) {
            const auto lower = static_cast<uint8_t>(letters.letters[i]);
            layout[letters.first_scan + i] = {lower, static_cast<uint8_t>(lower - 32)};
        }
    }
    for (const character_key_line& key : character_keys) {
        // Keys that type a control character (Esc, Backspace, Tab, Enter) type nothing here. Space
        // is printable and has no shifted character, so scan 57 gives {' ', ' '}.
        if (!is_printable(key.normal)) continue;
        const int32_t shifted = key.shifted != 0 ? key.shifted : key.normal;
        layout[key.scan] = {static_cast<uint8_t>(key.normal), static_cast<uint8_t>(shifted)};
    }
    layout[scan_less_greater] = {'<', '>'};
    return layout;
}

} // namespace

// The value is computed during compilation, so no start-up code runs to fill it.
constexpr std::array<key_translation_row, key_translation_row_count> key_translation_table =
    build_table();
constexpr std::array<us_layout_key, us_layout_scan_count> us_layout = build_us_layout();

// A few anchors that a slip in the lines above would break.
static_assert(key_translation_table['A'].identity == 'a' && key_translation_table['A'].scan == 30);
// The Ctrl code for a letter is its position in the alphabet, and its Alt code is its scan times
// 256.
static_assert(key_translation_table['a'].states[2] == 1 &&
              key_translation_table['a'].states[3] == 0x1E00);
static_assert(key_translation_table['~'].scan == 41 &&
              key_translation_table['~'].states[3] == 0x2900);
// Tab is the only line with a shift_code.
static_assert(key_translation_table[9].states[1] == 0x0F00);
static_assert(key_translation_table[key_row_extended + 59].states[1] == 84 * 256);
// No line sets the extended row 0x4C, so it produces nothing.
static_assert(key_translation_table[key_row_extended + 0x4C].states[0] == 0);
// Alt+keypad Enter is the one keypad Alt code outside the operator keys.
static_assert(key_translation_table[key_row_keypad + 15].states[3] == 0xA600);
// Keypad rows leave state 5 empty.
static_assert(key_translation_table[key_row_keypad + 5].states[5] == 0);

namespace {
// Each of the 95 printable characters needs a scan code and must map states 0 and 1 to itself,
// which keeps the keypad and US-layout lookups consistent.
constexpr bool every_printable_character_has_a_key() {
    for (int32_t c = 32; c <= 126; ++c)
        if (key_translation_table[c].scan == 0 || key_translation_table[c].states[0] != c ||
            key_translation_table[c].states[1] != c)
            return false;
    return true;
}
static_assert(every_printable_character_has_a_key());
} // namespace
