// Keysyms to characters, and characters to the code page's bytes.
#include "runtime/input/keysym_characters.h"

#include "runtime/base/code_page_437.h"
#include "runtime/input/keysyms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace {

struct keysym_range {
    uint32_t first, last;
};
// Keysyms that type a character, and the dead keys, which start one.
constexpr keysym_range typing_keysyms[] = {
    {keysym_space, keysym_asciitilde},
    {keysym_nobreakspace, keysym_ydiaeresis},
    {0x100, 0x20FF}, // the older character sets, Latin-2 to currency
    {keysym_dead_grave, keysym_dead_longsolidusoverlay},
    {keysym_ch, keysym_c_h_upper},                                // keys that type two letters
    {keysym_unicode_base + 0x20, keysym_unicode_base + 0x10FFFF}, // Unicode from the space
};

// Keysyms of the older character sets whose character the code page holds, with that
// character (Unicode).
constexpr std::pair<uint32_t, uint16_t> legacy_keysyms[] = {
    {keysym_greek_capital_gamma, 0x0393},
    {keysym_greek_capital_theta, 0x0398},
    {keysym_greek_capital_sigma, 0x03A3},
    {keysym_greek_capital_phi, 0x03A6},
    {keysym_greek_capital_omega, 0x03A9},
    {keysym_greek_alpha, 0x03B1},
    {keysym_greek_delta, 0x03B4},
    {keysym_greek_epsilon, 0x03B5},
    {keysym_greek_pi, 0x03C0},
    {keysym_greek_sigma, 0x03C3},
    {keysym_greek_tau, 0x03C4},
    {keysym_greek_phi, 0x03C6},
    {keysym_topleftradical, 0x250C},
    {keysym_horizconnector, 0x2500},
    {keysym_vertconnector, 0x2502},
    {keysym_topintegral, 0x2320},
    {keysym_botintegral, 0x2321},
    {keysym_lessthanequal, 0x2264},
    {keysym_greaterthanequal, 0x2265},
    {keysym_infinity, 0x221E},
    {keysym_identical, 0x2261},
    {keysym_radical, 0x221A},
    {keysym_intersection, 0x2229},
    {keysym_function, 0x0192},
    {keysym_checkerboard, 0x2592},
    {keysym_lowrightcorner, 0x2518},
    {keysym_uprightcorner, 0x2510},
    {keysym_upleftcorner, 0x250C},
    {keysym_lowleftcorner, 0x2514},
    {keysym_crossinglines, 0x253C},
    {keysym_horizlinescan5, 0x2500},
    {keysym_leftt, 0x251C},
    {keysym_rightt, 0x2524},
    {keysym_bott, 0x2534},
    {keysym_topt, 0x252C},
    {keysym_vertbar, 0x2502},
    {0x20A7, 0x20A7}, // the currency set's peseta sign
};

// The Unicode character a keysym types, when the code page may hold it; else 0.
uint32_t keysym_unicode(uint32_t keysym) {
    if ((keysym >= keysym_space && keysym <= keysym_asciitilde) ||
        (keysym >= keysym_nobreakspace && keysym <= keysym_ydiaeresis))
        return keysym;
    if (keysym >= keysym_unicode_base && keysym <= keysym_unicode_base + 0x10FFFF)
        return keysym - keysym_unicode_base;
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

// The code page by Unicode character; built once, on first use.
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

} // namespace

bool types_character(uint32_t keysym) {
    return std::ranges::any_of(
        typing_keysyms, [keysym](keysym_range r) { return keysym >= r.first && keysym <= r.last; });
}

uint8_t code_page_byte(uint32_t keysym) {
    const uint32_t unicode = keysym_unicode(keysym);
    const auto& table = code_page_by_unicode();
    const auto* const found =
        std::ranges::lower_bound(table, unicode, std::ranges::less{}, &code_page_entry::unicode);
    return found != table.end() && found->unicode == unicode && unicode != 0 ? found->byte : 0;
}
