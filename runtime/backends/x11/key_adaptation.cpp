// Keysyms to runtime key codes, and the keys each keycode pressed.
#include "runtime/backends/x11/key_adaptation.h"

#include "runtime/input/key_translation.h"
#include "runtime/base/code_page_437.h"
#include "runtime/testing/test_hooks.h"

// The technical and box-drawing keysyms too: the code page holds some of their characters.
#define XK_TECHNICAL
#define XK_SPECIAL
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One row per keysym or run of keysyms; the first row that fits wins.
struct keysym_rule {
    uint32_t first, last; // keysyms; a run's codes follow its first one, `step` apart
    int needs;            // modifiers that must be down for the row to fit
    int32_t code;         // the runtime key code of `first`
    int32_t step;
    int32_t without_num_lock; // keypad keys: the cursor-role code while Num Lock is off
};

// The keypad keys are known by their place, whatever keysym Shift and Num Lock give them,
// and take the digit or cursor role from Num Lock (key_down applies Shift). Keypad Enter
// stays Enter, so Alt with it switches the presentation like the other Enter.
constexpr keysym_rule keysym_rules[] = {
    {XK_Pause, XK_Pause, key_modifier_ctrl, key_break, 0, 0},
    {XK_Pause, XK_Pause, 0, key_pause, 0, 0},
    {XK_Break, XK_Break, 0, key_break, 0, 0},
    {XK_Scroll_Lock, XK_Scroll_Lock, key_modifier_ctrl, key_break, 0, 0},
    {XK_BackSpace, XK_BackSpace, 0, 8, 0, 0},
    {XK_Tab, XK_Tab, 0, 9, 0, 0},
    {XK_ISO_Left_Tab, XK_ISO_Left_Tab, 0, 9, 0, 0}, // Shift+Tab
    {XK_Return, XK_Return, 0, 13, 0, 0},
    {XK_KP_Enter, XK_KP_Enter, 0, 13, 0, 0},
    {XK_Escape, XK_Escape, 0, 27, 0, 0},
    {XK_space, XK_asciitilde, 0, ' ', 1, 0},
    {XK_F1, XK_F10, 0, extended_key_code(0x3B), extended_key_code(1), 0},
    {XK_F11, XK_F12, 0, extended_key_code(0x85), extended_key_code(1), 0},
    {XK_Left, XK_Left, 0, extended_key_code(0x4B), 0, 0},
    {XK_Up, XK_Up, 0, extended_key_code(0x48), 0, 0},
    {XK_Right, XK_Right, 0, extended_key_code(0x4D), 0, 0},
    {XK_Down, XK_Down, 0, extended_key_code(0x50), 0, 0},
    {XK_Prior, XK_Prior, 0, extended_key_code(0x49), 0, 0},
    {XK_Next, XK_Next, 0, extended_key_code(0x51), 0, 0},
    {XK_Home, XK_Home, 0, extended_key_code(0x47), 0, 0},
    {XK_End, XK_End, 0, extended_key_code(0x4F), 0, 0},
    {XK_Insert, XK_Insert, 0, extended_key_code(0x52), 0, 0},
    {XK_Delete, XK_Delete, 0, extended_key_code(0x53), 0, 0},
    {XK_Shift_L, XK_Shift_L, 0, key_shift_left, 0, 0},
    {XK_Shift_R, XK_Shift_R, 0, key_shift_right, 0, 0},
    {XK_Control_L, XK_Control_L, 0, key_ctrl_left, 0, 0},
    {XK_Control_R, XK_Control_R, 0, key_ctrl_right, 0, 0},
    {XK_Meta_L, XK_Meta_L, 0, key_alt_left, 0, 0}, // the Alt keys while Shift is down
    {XK_Meta_R, XK_Meta_R, 0, key_alt_right, 0, 0},
    {XK_Alt_L, XK_Alt_L, 0, key_alt_left, 0, 0},
    {XK_Alt_R, XK_Alt_R, 0, key_alt_right, 0, 0},
    {XK_KP_0, XK_KP_9, 0, key_keypad_digit_0, 1, key_keypad_cursor_0},
    {XK_KP_Insert, XK_KP_Insert, 0, key_keypad_digit_0, 0, key_keypad_cursor_0},
    {XK_KP_End, XK_KP_End, 0, key_keypad_digit_0 + 1, 0, key_keypad_cursor_0 + 1},
    {XK_KP_Down, XK_KP_Down, 0, key_keypad_digit_0 + 2, 0, key_keypad_cursor_0 + 2},
    {XK_KP_Next, XK_KP_Next, 0, key_keypad_digit_0 + 3, 0, key_keypad_cursor_0 + 3},
    {XK_KP_Left, XK_KP_Left, 0, key_keypad_digit_0 + 4, 0, key_keypad_cursor_0 + 4},
    {XK_KP_Begin, XK_KP_Begin, 0, key_keypad_digit_0 + 5, 0, key_keypad_cursor_0 + 5},
    {XK_KP_Right, XK_KP_Right, 0, key_keypad_digit_0 + 6, 0, key_keypad_cursor_0 + 6},
    {XK_KP_Home, XK_KP_Home, 0, key_keypad_digit_0 + 7, 0, key_keypad_cursor_0 + 7},
    {XK_KP_Up, XK_KP_Up, 0, key_keypad_digit_0 + 8, 0, key_keypad_cursor_0 + 8},
    {XK_KP_Prior, XK_KP_Prior, 0, key_keypad_digit_0 + 9, 0, key_keypad_cursor_0 + 9},
    {XK_KP_Decimal, XK_KP_Decimal, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {XK_KP_Separator, XK_KP_Separator, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {XK_KP_Delete, XK_KP_Delete, 0, key_keypad_period, 0, key_keypad_cursor_0 + 10},
    {XK_KP_Divide, XK_KP_Divide, 0, key_keypad_slash, 0, 0},
    {XK_KP_Multiply, XK_KP_Multiply, 0, key_keypad_asterisk, 0, 0},
    {XK_KP_Subtract, XK_KP_Subtract, 0, key_keypad_minus, 0, 0},
    {XK_KP_Add, XK_KP_Add, 0, key_keypad_plus, 0, 0},
};

struct keysym_range {
    uint32_t first, last;
};
// Keysyms that type a character, and the dead keys, which start one.
constexpr keysym_range typing_keysyms[] = {
    {XK_space, XK_asciitilde},
    {XK_nobreakspace, XK_ydiaeresis},
    {0x100, 0x20FF}, // the older character sets, Latin-2 to currency
    {XK_dead_grave, XK_dead_longsolidusoverlay},
    {XK_ch, XK_C_H},        // keys that type two letters
    {0x1000020, 0x110FFFF}, // 0x1000000 + the Unicode code point
};

// Keysyms of the older character sets whose character the code page holds, with that
// character (Unicode).
constexpr std::pair<uint32_t, uint16_t> legacy_keysyms[] = {
    {XK_Greek_GAMMA, 0x0393},
    {XK_Greek_THETA, 0x0398},
    {XK_Greek_SIGMA, 0x03A3},
    {XK_Greek_PHI, 0x03A6},
    {XK_Greek_OMEGA, 0x03A9},
    {XK_Greek_alpha, 0x03B1},
    {XK_Greek_delta, 0x03B4},
    {XK_Greek_epsilon, 0x03B5},
    {XK_Greek_pi, 0x03C0},
    {XK_Greek_sigma, 0x03C3},
    {XK_Greek_tau, 0x03C4},
    {XK_Greek_phi, 0x03C6},
    {XK_topleftradical, 0x250C},
    {XK_horizconnector, 0x2500},
    {XK_vertconnector, 0x2502},
    {XK_topintegral, 0x2320},
    {XK_botintegral, 0x2321},
    {XK_lessthanequal, 0x2264},
    {XK_greaterthanequal, 0x2265},
    {XK_infinity, 0x221E},
    {XK_identical, 0x2261},
    {XK_radical, 0x221A},
    {XK_intersection, 0x2229},
    {XK_function, 0x0192},
    {XK_checkerboard, 0x2592},
    {XK_lowrightcorner, 0x2518},
    {XK_uprightcorner, 0x2510},
    {XK_upleftcorner, 0x250C},
    {XK_lowleftcorner, 0x2514},
    {XK_crossinglines, 0x253C},
    {XK_horizlinescan5, 0x2500},
    {XK_leftt, 0x251C},
    {XK_rightt, 0x2524},
    {XK_bott, 0x2534},
    {XK_topt, 0x252C},
    {XK_vertbar, 0x2502},
    {0x20A7, 0x20A7}, // the currency set's peseta sign
};

bool types_character(uint32_t keysym) {
    return std::ranges::any_of(
        typing_keysyms, [keysym](keysym_range r) { return keysym >= r.first && keysym <= r.last; });
}

// The Unicode character a keysym types, when the code page may hold it; else 0.
uint32_t keysym_unicode(uint32_t keysym) {
    if ((keysym >= XK_space && keysym <= XK_asciitilde) ||
        (keysym >= XK_nobreakspace && keysym <= XK_ydiaeresis))
        return keysym;
    if (keysym >= 0x1000000 && keysym <= 0x110FFFF) return keysym - 0x1000000;
    for (const auto& [legacy, unicode] : legacy_keysyms)
        if (legacy == keysym) return unicode;
    return 0;
}

struct code_page_entry {
    uint16_t unicode;
    uint8_t byte;
};
// The bytes 32 to 255 but 127; the glyphs of the control bytes are never typed.
constexpr size_t typed_bytes = 223;

// The fonts' code page, by Unicode character; built once, on first use.
const std::array<code_page_entry, typed_bytes>& code_page_by_unicode() {
    static const std::array<code_page_entry, typed_bytes> table = [] {
        std::array<code_page_entry, typed_bytes> entries{};
        size_t n = 0;
        for (unsigned byte = 0x20; byte <= 0xFF; ++byte)
            if (byte != 0x7F)
                entries[n++] = {code_page_437_unicode[byte], static_cast<uint8_t>(byte)};
        // Stable: of two bytes with one character (byte 255 shows a space), the lower wins.
        std::stable_sort(entries.begin(), entries.end(), [](code_page_entry a, code_page_entry b) {
            return a.unicode < b.unicode;
        });
        return entries;
    }();
    return table;
}

// The code page byte of the character a keysym types; 0 when the code page lacks it.
uint8_t code_page_byte(uint32_t keysym) {
    const uint32_t unicode = keysym_unicode(keysym);
    const auto& table = code_page_by_unicode();
    const auto* const found =
        std::ranges::lower_bound(table, unicode, std::ranges::less{}, &code_page_entry::unicode);
    return found != table.end() && found->unicode == unicode && unicode != 0 ? found->byte : 0;
}

// The US layout's main block by keycode, from 10 (the 1 key) to 61 (slash): what each key
// types without and with Shift; 0 for keys that type no character.
constexpr uint8_t us_first_keycode = 10, us_last_keycode = 61;
constexpr char us_plain[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
constexpr char us_shifted[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
static_assert(sizeof us_plain == us_last_keycode - us_first_keycode + 2);
static_assert(sizeof us_shifted == sizeof us_plain);
constexpr uint8_t keycode_space = 65;
constexpr uint8_t keycode_less_greater = 94; // the extra key of European keyboards

// What the key at this place types in the US layout; 0 when no character.
char us_character(uint8_t keycode, int modifiers) {
    char plain = 0, shifted = 0;
    if (keycode >= us_first_keycode && keycode <= us_last_keycode) {
        plain = us_plain[keycode - us_first_keycode];
        shifted = us_shifted[keycode - us_first_keycode];
    } else if (keycode == keycode_space) {
        plain = shifted = ' ';
    } else if (keycode == keycode_less_greater) {
        plain = '<';
        shifted = '>';
    }
    bool shift = (modifiers & key_modifier_shift) != 0;
    // Caps Lock shifts the letters alone.
    if (plain >= 'a' && plain <= 'z' && (modifiers & key_modifier_caps_lock) != 0) shift = !shift;
    return shift ? shifted : plain;
}

// True when the US key typing this character gives a code with the Ctrl or Alt held.
bool us_shortcut_exists(char us, int modifiers) {
    const int32_t row = key_row_index(static_cast<uint8_t>(us));
    const int32_t state = (modifiers & key_modifier_alt) != 0 ? 3 : 2;
    return us != 0 && row >= 0 && key_translation_table[row].states[state] != 0;
}

// What each keycode's press reported; code 0 while the key is up.
std::array<adapted_key, 256> pressed_keys;

void deliver(adapted_key key, bool pressed, key_target target) {
    if (key.code == 0) return;
    const int32_t type = pressed && key.as_typed ? window_message_typed_key : window_message_key;
    target(type, key.code, pressed ? 1 : 0);
}

} // namespace

adapted_key adapt_key(uint8_t keycode, uint32_t keysym, int modifiers) {
    for (const keysym_rule& rule : keysym_rules) {
        if (keysym < rule.first || keysym > rule.last || (modifiers & rule.needs) != rule.needs)
            continue;
        const auto offset = static_cast<int32_t>(keysym - rule.first) * rule.step;
        const bool cursor_role =
            rule.without_num_lock != 0 && (modifiers & key_modifier_num_lock) == 0;
        return {(cursor_role ? rule.without_num_lock : rule.code) + offset, false};
    }
    if (!types_character(keysym)) return {0, false};
    // A character's code is its byte; the code page's bytes 0 and 127 are never typed.
    const uint8_t byte = code_page_byte(keysym);
    const char us = us_character(keycode, modifiers);
    const int32_t typed = byte != 0 ? byte : static_cast<uint8_t>(us);
    if ((modifiers & (key_modifier_ctrl | key_modifier_alt)) == 0) return {typed, false};
    // With Ctrl or Alt a key is a shortcut, known by its place as on a US keyboard; a place
    // without one still types the character.
    if (us_shortcut_exists(us, modifiers)) return {static_cast<uint8_t>(us), false};
    return {typed, true};
}

void adapted_key_event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed,
                       key_target target) {
    adapted_key& remembered = pressed_keys[keycode];
    if (pressed) {
        // An auto-repeat is the key its first press was, whatever the modifiers are now.
        if (remembered.code == 0) remembered = adapt_key(keycode, keysym, modifiers);
        deliver(remembered, true, target);
        return;
    }
    // A release without a press here (pressed before the window had the keyboard) is
    // reported as what it would type now.
    const adapted_key key =
        remembered.code != 0 ? remembered : adapt_key(keycode, keysym, modifiers);
    remembered = {};
    deliver(key, false, target);
}

void adapted_keys_down(const key_down_now* keys, int32_t count, key_target target) {
    std::array<bool, 256> down{};
    for (int32_t i = 0; i < count; ++i) {
        down[keys[i].keycode] = true;
        adapted_key& remembered = pressed_keys[keys[i].keycode];
        if (remembered.code == 0) remembered = adapt_key(keys[i].keycode, keys[i].keysym, 0);
    }
    std::array<int32_t, 256> down_codes{};
    int32_t down_count = 0;
    for (size_t keycode = 0; keycode < pressed_keys.size(); ++keycode) {
        adapted_key& remembered = pressed_keys[keycode];
        if (remembered.code == 0) continue;
        if (!down[keycode]) {
            const adapted_key key = remembered;
            remembered = {};
            deliver(key, false, target);
        } else {
            down_codes[static_cast<size_t>(down_count++)] = remembered.code;
        }
    }
    // Keys held without a keycode here: seeded at start-up, or pressed by a report whose
    // release never came.
    release_keys_not_down(down_codes.data(), down_count);
}

void adapted_keys_reset() { pressed_keys.fill({}); }
