// Parsing the desktop's scale settings and choosing among them.
#include "runtime/backends/x11/desktop_scale.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The text without blanks around it.
std::string_view trimmed(const char* text) {
    std::string_view s(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole text, blanks around it aside, as one number of the value's type.
template <typename number> bool parse_number(const char* text, number* value) {
    if (text == nullptr) return false;
    const std::string_view s = trimmed(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return !s.empty() && error == std::errc() && end == s.data() + s.size();
}

// Reads the protocol's words in the byte order the property declares.
struct xsettings_reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool msb_first = false;

    bool has(size_t n) const { return n <= size - at; }
    uint32_t word(size_t n) {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t byte = data[at + (msb_first ? i : n - 1 - i)];
            v = (v << 8) | byte;
        }
        at += n;
        return v;
    }
    // Skips n bytes and the padding that rounds them up to four.
    bool skip_padded(size_t n) {
        const size_t padded = (n + 3) & ~static_cast<size_t>(3);
        if (padded < n || !has(padded)) return false;
        at += padded;
        return true;
    }
};

constexpr uint8_t xsettings_integer = 0;
constexpr uint8_t xsettings_string = 1;
constexpr uint8_t xsettings_colour = 2;
constexpr std::string_view window_scaling_factor = "Gdk/WindowScalingFactor";

} // namespace

int32_t gdk_scale_value(const char* text) {
    int32_t value = 0;
    if (!parse_number(text, &value)) return 0;
    return value >= 1 && value <= desktop_scale_max ? value : 0;
}

double dpi_scale_value(const char* text) {
    double dpi = 0;
    // from_chars also takes "inf" and "nan".
    if (!parse_number(text, &dpi) || !std::isfinite(dpi) || dpi <= 0 ||
        dpi > desktop_scale_max * dpi_at_scale_1)
        return 0;
    return dpi / dpi_at_scale_1;
}

int32_t xsettings_scale_value(const uint8_t* data, size_t size) {
    if (data == nullptr) return 0;
    xsettings_reader r{data, size};
    // Byte order, three unused bytes, the serial, the number of settings.
    if (!r.has(12)) return 0;
    r.msb_first = data[0] != 0;
    r.at = 8;
    const uint32_t count = r.word(4);
    for (uint32_t i = 0; i < count; ++i) {
        // Type, one unused byte, the name's length, the name, the last-change serial.
        if (!r.has(4)) return 0;
        const uint8_t type = data[r.at];
        r.at += 2;
        const size_t name_length = r.word(2);
        const size_t name_at = r.at;
        if (!r.skip_padded(name_length) || !r.has(4)) return 0;
        const std::string_view name(reinterpret_cast<const char*>(data + name_at), name_length);
        r.at += 4;
        if (type == xsettings_integer) {
            if (!r.has(4)) return 0;
            const auto value = static_cast<int32_t>(r.word(4));
            if (name == window_scaling_factor)
                return value >= 1 && value <= desktop_scale_max ? value : 0;
        } else if (type == xsettings_string) {
            if (!r.has(4)) return 0;
            if (!r.skip_padded(r.word(4))) return 0;
        } else if (type == xsettings_colour) {
            if (!r.has(8)) return 0;
            r.at += 8;
        } else {
            return 0; // an unknown type's length is unknown
        }
    }
    return 0;
}

int32_t choose_desktop_scale(int32_t gdk_scale, int32_t xsettings_scale, double dpi_scale) {
    double value = 1;
    if (gdk_scale > 0)
        value = gdk_scale;
    else if (xsettings_scale > 0)
        value = xsettings_scale;
    else if (dpi_scale > 0)
        value = dpi_scale;
    const auto rounded = static_cast<int32_t>(std::floor(value + 0.5));
    return rounded < 1 ? 1 : rounded;
}
