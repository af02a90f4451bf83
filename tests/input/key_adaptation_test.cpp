// The key adaptation: keycode, keysym and modifiers in, the runtime key code out, and what
// keyboard translation then stores; releases and focus changes by keycode.
#include "runtime/base/code_page_437.h"
#include "runtime/input/key_adaptation.h"
#include "runtime/input/keysyms.h"
#include "runtime/testing/test_hooks.h"
#include "tests/input/keyboard_fixture.h"

namespace {

constexpr int shift = key_modifier_shift;
constexpr int ctrl = key_modifier_ctrl;
constexpr int alt = key_modifier_alt;
constexpr int num = key_modifier_num_lock;
constexpr int caps = key_modifier_caps_lock;

// A character's key code is its byte.
constexpr int32_t character(int32_t c) { return c; }
constexpr int32_t nothing = 0;

// Keycodes of the stock PC keymap (evdev): the places of the US keys.
constexpr uint8_t keycode_shift_l = 50, keycode_ctrl_l = 37, keycode_alt_l = 64;
constexpr uint8_t keycode_1 = 10, keycode_a = 38, keycode_return = 36, keycode_insert = 118;
constexpr uint8_t keycode_2 = 11, keycode_equals = 21, keycode_e = 26, keycode_c = 54;
constexpr uint8_t keycode_semicolon = 47, keycode_apostrophe = 48, keycode_grave = 49;
constexpr uint8_t keycode_m = 58, keycode_space = 65, keycode_less_greater = 94;
constexpr uint8_t keycode_7 = 16, keycode_bracketleft = 34;
constexpr uint8_t keycode_altgr = 108;
// A key without a US character: what it types is the keysym's alone.
constexpr uint8_t keycode_under_test = 100;

// Keysyms of other layouts and keys the tables do not name, as X11 and xkbcommon number
// them. A Latin-1 keysym is its character ('a', U'ö').
constexpr uint32_t cyrillic_ef = 0x6C6, cyrillic_capital_ef = 0x6E6, cyrillic_zhe = 0x6D6;
constexpr uint32_t cyrillic_capital_zhe = 0x6F6, cyrillic_io = 0x6A3, cyrillic_es = 0x6D3;
constexpr uint32_t cyrillic_ghe_bar = 0x1000493, greek_capital_alpha = 0x7C1;
constexpr uint32_t hebrew_shin = 0xCF9, arabic_sheen = 0x5D4, euro_sign = 0x20AC;
constexpr uint32_t dead_acute = 0xFE51, dead_diaeresis = 0xFE57;
constexpr uint32_t caps_lock = 0xFFE5, num_lock = 0xFF7F, super_l = 0xFFEB;
constexpr uint32_t iso_level3_shift = 0xFE03, iso_next_group = 0xFE08;
constexpr uint32_t multi_key = 0xFF20, zenkaku_hankaku = 0xFF2A;

class key_adaptation_test : public keyboard_test {
  protected:
    void SetUp() override {
        keyboard_test::SetUp();
        adapted_keys_reset();
    }
    void TearDown() override {
        adapted_keys_reset();
        keyboard_test::TearDown();
    }

    static void event(uint8_t keycode, uint32_t keysym, int modifiers, bool pressed) {
        adapted_key_event(keycode, keysym, modifiers, pressed, window_message_hook);
    }
    // The modifier keys of the state, pressed or released as the keyboard would.
    static void modifier_keys(int modifiers, bool pressed) {
        if ((modifiers & shift) != 0) event(keycode_shift_l, keysym_shift_l, 0, pressed);
        if ((modifiers & ctrl) != 0) event(keycode_ctrl_l, keysym_control_l, 0, pressed);
        if ((modifiers & alt) != 0) event(keycode_alt_l, keysym_alt_l, 0, pressed);
    }
};

struct keysym_case {
    const char* name;
    int modifiers;
    uint32_t keysym;
    int32_t code;
    std::vector<key_pair> stored;
    uint8_t keycode = keycode_under_test;
};

const keysym_case keysym_cases[] = {
    {"tab", 0, keysym_tab, character(9), {{9, 15}}},
    {"shift_tab", shift, keysym_iso_left_tab, character(9), {{0, 15}}},
    {"ctrl_tab", ctrl, keysym_tab, character(9), {{0, 0x94}}},
    {"alt_tab_stores_nothing", alt, keysym_tab, character(9), {}},
    {"enter", 0, keysym_return, character(13), {{13, 28}}},
    {"shift_enter", shift, keysym_return, character(13), {{13, 28}}},
    {"ctrl_enter", ctrl, keysym_return, character(13), {{10, 28}}},
    {"backspace", 0, keysym_backspace, character(8), {{8, 14}}},
    {"ctrl_backspace", ctrl, keysym_backspace, character(8), {{127, 14}}},
    {"alt_backspace", alt, keysym_backspace, character(8), {{0, 14}}},
    {"space", 0, keysym_space, character(32), {{32, 57}}},
    {"ctrl_space", ctrl, keysym_space, character(32), {{32, 57}}},
    {"escape", 0, keysym_escape, character(27), {{27, 1}}},
    {"ctrl_escape", ctrl, keysym_escape, character(27), {{27, 1}}},
    {"alt_escape_stores_nothing", alt, keysym_escape, character(27), {}},
    {"ctrl_a", ctrl, 'a', character('a'), {{1, 30}}},
    {"ctrl_shift_a", ctrl | shift, 'A', character('A'), {{1, 30}}},
    {"alt_shift_a", alt | shift, 'A', character('A'), {{0, 30}}},
    {"ctrl_alt_a_is_alt", ctrl | alt, 'a', character('a'), {{0, 30}}},
    {"shift_2", shift, '@', character('@'), {{64, 3}}},
    {"ctrl_2", ctrl, '2', character('2'), {{0, 3}}},
    {"ctrl_shift_2", ctrl | shift, '@', character('@'), {{0, 3}}},
    {"ctrl_6", ctrl, '6', character('6'), {{30, 7}}},
    {"ctrl_8_stores_nothing", ctrl, '8', character('8'), {}},
    {"alt_1", alt, '1', character('1'), {{0, 0x78}}},
    {"ctrl_minus", ctrl, '-', character('-'), {{31, 12}}},
    {"ctrl_slash_stores_nothing", ctrl, '/', character('/'), {}},
    {"ctrl_bracket", ctrl, '[', character('['), {{27, 26}}},
    {"ctrl_backslash", ctrl, '\\', character('\\'), {{28, 43}}},
    {"alt_equals", alt, '=', character('='), {{0, 0x83}}},
    {"shift_tilde", shift, keysym_asciitilde, character('~'), {{126, 41}}},
    // Characters of code page 437 type their byte, whatever key types them: Latin-1, the
    // older keysym sets and Unicode keysyms.
    {"latin1_e_acute", 0, U'é', character(0x82), {{0x82, 0}}, keycode_2},
    {"latin1_sharp_s", 0, U'ß', character(0xE1), {{0xE1, 0}}},
    {"latin1_pound", shift, U'£', character(0x9C), {{0x9C, 0}}},
    {"greek_alpha", 0, keysym_greek_alpha, character(0xE0), {{0xE0, 0}}, keycode_a},
    {"greek_capital_omega", shift, keysym_greek_capital_omega, character(0xEA), {{0xEA, 0}}},
    {"technical_infinity", 0, keysym_infinity, character(0xEC), {{0xEC, 0}}},
    {"unicode_peseta", 0, 0x10020A7, character(0x9E), {{0x9E, 0}}},
    {"altgr_m_micro", 0, U'µ', character(0xE6), {{0xE6, 0}}, keycode_m},
    {"altgr_q_at", 0, '@', character('@'), {{'@', 3}}},
    // Other characters type the key at the same place of the US layout.
    {"cyrillic_ef", 0, cyrillic_ef, character('a'), {{'a', 30}}, keycode_a},
    {"shift_cyrillic_ef", shift, cyrillic_capital_ef, character('A'), {{'A', 30}}, keycode_a},
    {"caps_cyrillic_ef", caps, cyrillic_capital_ef, character('A'), {{'A', 30}}, keycode_a},
    {"caps_shift_cyrillic_ef", caps | shift, cyrillic_ef, character('a'), {{'a', 30}}, keycode_a},
    {"cyrillic_zhe_no_letter",
     caps,
     cyrillic_capital_zhe,
     character(';'),
     {{';', 39}},
     keycode_semicolon},
    {"cyrillic_io", 0, cyrillic_io, character('`'), {{'`', 41}}, keycode_grave},
    {"unicode_cyrillic_ef", 0, 0x1000444, character('a'), {{'a', 30}}, keycode_a},
    {"greek_capital_alpha", shift, greek_capital_alpha, character('A'), {{'A', 30}}, keycode_a},
    {"hebrew_shin", 0, hebrew_shin, character('a'), {{'a', 30}}, keycode_a},
    {"arabic_sheen", 0, arabic_sheen, character('a'), {{'a', 30}}, keycode_a},
    {"latin1_currency", shift, U'¤', character('$'), {{'$', 5}}, 13},
    {"altgr_e_euro", 0, euro_sign, character('e'), {{'e', 18}}, keycode_e},
    {"altgr_shift_space_nbsp",
     shift,
     keysym_nobreakspace,
     character(' '),
     {{' ', 57}},
     keycode_space},
    {"less_greater_key",
     shift,
     cyrillic_ghe_bar,
     character('>'),
     {{'>', 52}},
     keycode_less_greater},
    // The control pictures of bytes 1 to 31 are not typed: the heart (U+2665) is byte 3, Ctrl+C.
    {"heart_suit", 0, 0x1002665, character('a'), {{'a', 30}}, keycode_a},
    // A dead key alone types its place.
    {"dead_acute", 0, dead_acute, character('='), {{'=', 13}}, keycode_equals},
    {"shift_dead_diaeresis",
     shift,
     dead_diaeresis,
     character('"'),
     {{'"', 40}},
     keycode_apostrophe},
    // With Ctrl or Alt the place decides, as for the shortcuts of a US keyboard.
    {"ctrl_cyrillic_es", ctrl, cyrillic_es, character('c'), {{3, 46}}, keycode_c},
    {"ctrl_greek_alpha", ctrl, keysym_greek_alpha, character('a'), {{1, 30}}, keycode_a},
    {"alt_cyrillic_ef", alt, cyrillic_ef, character('a'), {{0, 30}}, keycode_a},
    {"ctrl_greek_alpha_no_place", ctrl, keysym_greek_alpha, character(0xE0), {{0xE0, 0}}},
    {"ctrl_german_u_umlaut", ctrl, U'ü', character('['), {{27, 26}}, keycode_bracketleft},
    {"alt_german_o_umlaut", alt, U'ö', character(';'), {{0, 39}}, keycode_semicolon},
    {"alt_french_e_grave", alt, U'è', character('7'), {{0, 0x7E}}, keycode_7},
    // A place without a code for them types the character as without Ctrl and Alt.
    {"ctrl_german_o_umlaut", ctrl, U'ö', character(0x94), {{0x94, 0}}, keycode_semicolon},
    {"ctrl_shift_german_o_umlaut",
     ctrl | shift,
     U'Ö',
     character(0x99),
     {{0x99, 0}},
     keycode_semicolon},
    {"ctrl_german_a_umlaut", ctrl, U'ä', character(0x84), {{0x84, 0}}, keycode_apostrophe},
    {"ctrl_french_e_grave", ctrl, U'è', character(0x8A), {{0x8A, 0}}, keycode_7},
    {"ctrl_spanish_n_tilde", ctrl, U'ñ', character(0xA4), {{0xA4, 0}}, keycode_semicolon},
    {"ctrl_cyrillic_zhe", ctrl, cyrillic_zhe, character(';'), {{';', 39}}, keycode_semicolon},
    {"ctrl_dead_acute", ctrl, dead_acute, character('='), {{'=', 13}}, keycode_equals},
    // Characters neither the code page nor the place types.
    {"euro_no_place", 0, euro_sign, nothing, {}},
    {"dead_acute_no_place", 0, dead_acute, nothing, {}},
    {"heart_suit_no_place", 0, 0x1002665, nothing, {}},
    {"f1", 0, keysym_f1, 0x3B00, {{0, 59}}},
    {"shift_f12", shift, keysym_f12, 0x8600, {{0, 0x86}}},
    {"ctrl_home", ctrl, keysym_home, 0x4700, {{0, 0x77}}},
    {"page_down", 0, keysym_next, 0x5100, {{0, 81}}},
    {"insert", 0, keysym_insert, 0x5200, {{0, 82}}},
    {"delete", 0, keysym_delete, 0x5300, {{0, 83}}},
    {"ctrl_delete", ctrl, keysym_delete, 0x5300, {{0, 0x93}}},
    // Keypad, Num Lock off: the cursor role, Shift types the digit.
    {"keypad_end", 0, keysym_kp_end, key_keypad_cursor_0 + 1, {{0, 79}}},
    {"keypad_shift_1", shift, keysym_kp_0 + 1, key_keypad_cursor_0 + 1, {{49, 79}}},
    {"keypad_ctrl_end", ctrl, keysym_kp_end, key_keypad_cursor_0 + 1, {{0, 0x75}}},
    {"keypad_begin", 0, keysym_kp_begin, key_keypad_cursor_0 + 5, {{0, 76}}},
    {"keypad_insert", 0, keysym_kp_insert, key_keypad_cursor_0, {{0, 82}}},
    {"keypad_delete", 0, keysym_kp_delete, key_keypad_cursor_0 + 10, {{0, 83}}},
    // Keypad, Num Lock on: the digit role, Shift gives the cursor key.
    {"keypad_1_num", num, keysym_kp_0 + 1, key_keypad_digit_0 + 1, {{49, 79}}},
    {"keypad_shift_end_num", shift | num, keysym_kp_end, key_keypad_digit_0 + 1, {{0, 79}}},
    {"keypad_5_num", num, keysym_kp_0 + 5, key_keypad_digit_0 + 5, {{53, 76}}},
    {"keypad_decimal_num", num, keysym_kp_decimal, key_keypad_period, {{46, 83}}},
    {"keypad_alt_7_stores_nothing", alt | num, keysym_kp_0 + 7, key_keypad_digit_0 + 7, {}},
    // Keypad keys without a cursor role, either way.
    {"keypad_divide", 0, keysym_kp_divide, key_keypad_slash, {{47, 53}}},
    {"keypad_multiply_num", num, keysym_kp_multiply, key_keypad_asterisk, {{42, 55}}},
    {"keypad_ctrl_subtract", ctrl, keysym_kp_subtract, key_keypad_minus, {{0, 0x8E}}},
    {"keypad_alt_add", alt, keysym_kp_add, key_keypad_plus, {{0, 0x4E}}},
    {"keypad_enter", num, keysym_kp_enter, character(13), {{13, 28}}},
    {"keypad_ctrl_enter", ctrl, keysym_kp_enter, character(13), {{10, 28}}},
    // Modifier keys store nothing; Meta_L is the left Alt key while Shift is down.
    {"shift_l", 0, keysym_shift_l, key_shift_left, {}},
    {"control_r", 0, keysym_control_r, key_ctrl_right, {}},
    {"meta_l", shift, keysym_meta_l, key_alt_left, {}},
    {"alt_r", 0, keysym_alt_r, key_alt_right, {}},
    // Keys the runtime does not take from key events.
    {"caps_lock", 0, caps_lock, nothing, {}},
    {"num_lock", 0, num_lock, nothing, {}},
    {"scroll_lock", 0, keysym_scroll_lock, nothing, {}},
    {"super", 0, super_l, nothing, {}},
    {"no_symbol", 0, 0, nothing, {}},
    // Keys that type nothing stay so on a character key's place.
    {"altgr_alone", 0, iso_level3_shift, nothing, {}, keycode_altgr},
    {"group_switch", 0, iso_next_group, nothing, {}, keycode_a},
    {"compose", 0, multi_key, nothing, {}, keycode_grave},
    {"zenkaku_hankaku", 0, zenkaku_hankaku, nothing, {}, keycode_grave},
    // Pause and Break.
    {"pause", 0, keysym_pause, key_pause, {}},
    {"ctrl_pause", ctrl, keysym_pause, key_break, {}},
    {"ctrl_break", ctrl, keysym_break, key_break, {}},
    {"ctrl_scroll_lock", ctrl, keysym_scroll_lock, key_break, {}},
};

class keysym_report : public key_adaptation_test,
                      public ::testing::WithParamInterface<keysym_case> {};

TEST_P(keysym_report, is_adapted_and_translated) {
    const keysym_case& c = GetParam();
    EXPECT_EQ(adapt_key(c.keycode, c.keysym, c.modifiers).code, c.code);
    modifier_keys(c.modifiers, true);
    event(c.keycode, c.keysym, c.modifiers, true);
    event(c.keycode, c.keysym, c.modifiers, false);
    modifier_keys(c.modifiers, false);
    EXPECT_EQ(waiting_pairs(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(keys, keysym_report, ::testing::ValuesIn(keysym_cases), case_name());

// A character the code page lacks types the key at its place in the US layout: every place
// of the main block, without and with Shift; places without a printable character type
// nothing.
TEST(us_places, type_the_us_layout) {
    const char plain[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
    const char shifted[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
    for (size_t i = 0; i + 1 < sizeof plain; ++i) {
        const auto keycode = static_cast<uint8_t>(keycode_1 + i);
        EXPECT_EQ(adapt_key(keycode, euro_sign, 0).code, static_cast<uint8_t>(plain[i]))
            << int{keycode};
        EXPECT_EQ(adapt_key(keycode, euro_sign, shift).code, static_cast<uint8_t>(shifted[i]))
            << int{keycode};
    }
    struct place {
        uint8_t keycode;
        int32_t plain, shifted;
    };
    // Escape, right Shift and keypad 7 type no character; 0, 8 and 255 are no keys at all.
    constexpr uint8_t keycode_escape = 9, keycode_shift_r = 62, keycode_keypad_7 = 79;
    const place others[] = {
        {keycode_space, ' ', ' '},
        {keycode_less_greater, '<', '>'},
        {keycode_escape, nothing, nothing},
        {keycode_shift_r, nothing, nothing},
        {keycode_keypad_7, nothing, nothing},
        {0, nothing, nothing},
        {8, nothing, nothing},
        {255, nothing, nothing},
    };
    for (const place& p : others) {
        EXPECT_EQ(adapt_key(p.keycode, euro_sign, 0).code, p.plain) << int{p.keycode};
        EXPECT_EQ(adapt_key(p.keycode, euro_sign, shift).code, p.shifted) << int{p.keycode};
    }
}

// Every character of the fonts' code page, as a Unicode keysym, types its byte; of two bytes
// with one character (255 shows a space), the lower.
TEST(code_page_keysyms, type_their_bytes) {
    for (unsigned byte = 0x20; byte <= 0xFE; ++byte) {
        if (byte == 0x7F) continue;
        const uint32_t keysym = 0x1000000 + code_page_437_unicode[byte];
        EXPECT_EQ(adapt_key(keycode_under_test, keysym, 0).code,
                  character(static_cast<int32_t>(byte)))
            << "byte " << byte;
    }
    EXPECT_EQ(adapt_key(keycode_under_test, 0x1000000 + code_page_437_unicode[0xFF], 0).code,
              character(' '));
}

// Alt down, Shift down, Alt up (the keymap calls it Meta_L now), Shift up: nothing stays
// held, so Enter then ends a key wait instead of switching the presentation.
TEST_F(key_adaptation_test, release_frees_what_its_keycode_pressed) {
    event(keycode_alt_l, keysym_alt_l, 0, true);
    event(keycode_shift_l, keysym_shift_l, alt, true);
    event(keycode_alt_l, keysym_meta_l, shift | alt, false);
    event(keycode_shift_l, keysym_shift_l, shift, false);
    EXPECT_EQ(held(), std::vector<int>{});
    event(keycode_return, keysym_return, 0, true);
    event(keycode_return, keysym_return, 0, false);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{13, 28}}));
    EXPECT_EQ(presentation.full_screen_request, -1);
}

// Auto-repeat sends presses alone: the repeats are the first press's key, even when a
// modifier came down meanwhile, and Insert toggles Insert mode once.
TEST_F(key_adaptation_test, repeats_stay_the_key_of_the_first_press) {
    for (int i = 0; i < 3; ++i)
        event(keycode_insert, keysym_insert, 0, true);
    event(keycode_insert, keysym_insert, 0, false);
    EXPECT_EQ(hit_codes(), (std::vector<int>{0x5200, 0x5200, 0x5200, -0x5200}));
    EXPECT_EQ(held(), std::vector<int>{key_insert_mode_on});
    key_buffer_startup();

    event(keycode_1, '1', 0, true);
    event(keycode_shift_l, keysym_shift_l, 0, true);
    event(keycode_1, '!', shift, true);
    event(keycode_1, '!', shift, false);
    event(keycode_shift_l, keysym_shift_l, shift, false);
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'1', 2}, {'1', 2}}));
    EXPECT_EQ(held(), std::vector<int>{key_insert_mode_on});
}

// When the window gets the keyboard back, keys released elsewhere are released here too;
// keys still down stay, and so do the locks and pseudo-keys, which are held while on.
TEST_F(key_adaptation_test, keymap_releases_keys_no_longer_down) {
    struct keymap_case {
        const char* name;
        std::vector<key_down_now> down;
        std::vector<int> held_after;
    };
    const std::vector<int> locks = {key_num_lock, key_caps_lock, key_scroll_lock_on,
                                    key_insert_mode_on};
    const keymap_case cases[] = {
        {"nothing down", {}, locks},
        {"shift still down",
         {{keycode_shift_l, keysym_shift_l}},
         {locks[0], locks[1], locks[2], locks[3], key_shift_left}},
        {"alt still down",
         {{keycode_alt_l, keysym_alt_l}},
         {locks[0], locks[1], locks[2], locks[3], key_alt_left}},
    };
    for (const keymap_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        adapted_keys_reset();
        for (int32_t code : locks)
            hold_key(code);
        key_down(key_shift_left); // down at start-up: no keycode pressed it here
        event(keycode_alt_l, keysym_alt_l, 0, true);
        event(keycode_a, 'a', alt, true);
        adapted_keys_down(c.down.data(), static_cast<int32_t>(c.down.size()), window_message_hook);
        EXPECT_EQ(held(), c.held_after);
        // A key found down is released by its keycode later, whatever it was pressed as.
        for (const key_down_now& key : c.down)
            event(key.keycode, key.keysym, 0, false);
        EXPECT_EQ(held(), locks);
    }
}

} // namespace
