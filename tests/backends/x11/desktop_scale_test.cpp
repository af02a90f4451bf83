// The desktop's scale settings: GDK_SCALE, Xft.dpi and the XSETTINGS bytes, each read or
// ignored, and the choice among them with rounding.
#include "runtime/backends/x11/desktop_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs a setting's text with the value expected from parsing it; a scale of 0 stands for text the
// parser must ignore, and the GDK test reads the same double as a whole number.
struct text_case {
    const char* text;
    double scale; // 0: ignored
};

// The accepted range is whole numbers 1 to 16, with blanks allowed around them. A sign, a
// fraction, an exponent, a hex prefix, trailing letters, the empty string, 0, 17 and a number too
// big for 32 bits all give 0, as does a null pointer.
TEST(gdk_scale_value, takes_whole_numbers_from_one_and_ignores_the_rest) {
    const text_case cases[] = {
        {"1", 1},  {"2", 2},           {"3", 3},   {" 2 ", 2}, {"16", 16}, {"x", 0},
        {"0", 0},  {"2.5", 0},         {"-2", 0},  {"+2", 0},  {"", 0},    {"17", 0},
        {"2x", 0}, {"99999999999", 0}, {"1e1", 0}, {"0x2", 0},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cast turns the table's double into the int32_t that gdk_scale_value returns; every
        // value used here is whole, so nothing is lost.
        EXPECT_EQ(gdk_scale_value(c.text), static_cast<int32_t>(c.scale));
    }
    EXPECT_EQ(gdk_scale_value(nullptr), 0);
}

// Any positive decimal up to 1536 (scale 16) is divided by 96, so values below 96 give fractions,
// such as 48 giving 0.5. 1537 is already refused, and so are forms like "inf", "nan" and "0x60".
TEST(dpi_scale_value, divides_positive_numbers_by_96_and_ignores_the_rest) {
    const text_case cases[] = {
        {"96", 1},   {"192", 2},   {"144", 1.5},  {"120", 1.25}, {"192.0", 2}, {" 288\t", 3},
        {"48", 0.5}, {"1536", 16}, {"abc", 0},    {"0", 0},      {"-96", 0},   {"1e9", 0},
        {"1537", 0}, {"", 0},      {"192dpi", 0}, {"inf", 0},    {"nan", 0},   {"0x60", 0},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(dpi_scale_value(c.text), c.scale);
    }
    EXPECT_EQ(dpi_scale_value(nullptr), 0);
}

// The first nonzero source wins, in the order GDK_SCALE, XSETTINGS, Xft.dpi. The dpi scale rounds
// half up with a floor of 1: 1.25 gives 1, 1.5 and 1.75 give 2, and 0.25 would round to 0 but
// becomes 1. With all three absent the result is 1.
TEST(choose_desktop_scale, takes_the_first_source_found_rounded_at_least_one) {
    struct choice_case {
        const char* name;
        int32_t gdk, xsettings;
        double dpi;
        int32_t scale;
    };
    const choice_case cases[] = {
        {"nothing set", 0, 0, 0, 1},
        {"GDK_SCALE before the others", 3, 2, 4, 3},
        {"XSETTINGS before Xft.dpi", 0, 2, 3, 2},
        {"Xft.dpi last", 0, 0, 2, 2},
        {"a half rounds up", 0, 0, 1.5, 2},
        {"below a half rounds down", 0, 0, 1.25, 1},
        {"1.75 rounds to 2", 0, 0, 1.75, 2},
        {"a small dpi gives at least 1", 0, 0, 0.25, 1},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_desktop_scale(c.gdk, c.xsettings, c.dpi), c.scale);
    }
}

// Builds _XSETTINGS_SETTINGS bytes in either byte order.
class settings_bytes {
  public:
    // Byte 0 is the order flag, 1 for most significant first, followed by three zero bytes. The
    // serial fills bytes 4 to 7, and a zero count fills 8 to 11 until bytes() writes the real
    // count in.
    explicit settings_bytes(bool msb_first) : msb_first_(msb_first) {
        bytes_ = {static_cast<uint8_t>(msb_first ? 1 : 0), 0, 0, 0};
        word(7, 4); // serial
        word(0, 4); // number of settings
    }
    // A negative value goes in as its two's-complement bit pattern, which is how the negative case
    // reaches the parser.
    settings_bytes& integer(const std::string& name, int32_t value) {
        head(0, name);
        word(static_cast<uint32_t>(value), 4);
        return *this;
    }
    // Unlike the integer, a string setting carries its own 4-byte length before its padded bytes.
    settings_bytes& text(const std::string& name, const std::string& value) {
        head(1, name);
        word(static_cast<uint32_t>(value.size()), 4);
        padded(value);
        return *this;
    }
    // The four 16-bit channels take 8 bytes, so the buffer stays aligned to 4 without padding.
    settings_bytes& colour(const std::string& name) {
        head(2, name);
        for (int i = 0; i < 4; ++i)
            word(0xFFFF, 2);
        return *this;
    }
    // With the number of settings written in.
    std::vector<uint8_t> bytes() const {
        // Works on a copy and leaves the builder unchanged. The count goes into bytes 8 to 11 with
        // the same shifts word uses, for example 24, 16, 8, 0 when the most significant byte is
        // first.
        std::vector<uint8_t> b = bytes_;
        for (size_t i = 0; i < 4; ++i)
            b[count_at + i] = static_cast<uint8_t>(count_ >> (8 * (msb_first_ ? 3 - i : i)));
        return b;
    }

  private:
    static constexpr size_t count_at = 8;
    // Appends the low n bytes of v in the builder's byte order; for n = 2 and most significant
    // first, 0x0102 goes in as 01 02.
    void word(uint32_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const size_t shift = 8 * (msb_first_ ? n - 1 - i : i);
            bytes_.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    // Pads the whole buffer, not just s, to a multiple of 4. This equals padding s only because
    // every field before a string ends on a 4-byte boundary.
    void padded(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    // The type byte, one unused byte and a 2-byte name length make 4 bytes, so the name starts
    // aligned. The last-change serial follows the padded name, and each header counts one more
    // setting.
    void head(uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        word(static_cast<uint32_t>(name.size()), 2);
        padded(name);
        word(3, 4); // last change
        ++count_;
    }
    bool msb_first_;
    uint32_t count_ = 0;
    std::vector<uint8_t> bytes_;
};

TEST(xsettings_scale_value, finds_the_window_scaling_factor_among_other_settings) {
    const std::string factor = "Gdk/WindowScalingFactor";
    for (const bool msb_first : {false, true}) {
        SCOPED_TRACE(msb_first ? "most significant byte first" : "least significant byte first");
        struct settings_case {
            const char* name;
            std::vector<uint8_t> bytes;
            int32_t scale;
        };
        // The prefix-alike name shows that the whole name must match, and the last case shows that
        // the right name with string type does not count.
        const settings_case cases[] = {
            {"alone", settings_bytes(msb_first).integer(factor, 2).bytes(), 2},
            {"after a string, a colour and an integer",
             settings_bytes(msb_first)
                 .text("Net/ThemeName", "Adwaita")
                 .colour("Gtk/Colour")
                 .integer("Xft/DPI", 196608)
                 .integer(factor, 3)
                 .bytes(),
             3},
            {"absent", settings_bytes(msb_first).integer("Xft/DPI", 196608).bytes(), 0},
            {"a name that only begins alike",
             settings_bytes(msb_first).integer(factor + "X", 2).bytes(), 0},
            {"zero", settings_bytes(msb_first).integer(factor, 0).bytes(), 0},
            {"negative", settings_bytes(msb_first).integer(factor, -2).bytes(), 0},
            {"absurd", settings_bytes(msb_first).integer(factor, 1000000).bytes(), 0},
            {"a string, not an integer", settings_bytes(msb_first).text(factor, "2").bytes(), 0},
        };
        for (const settings_case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(xsettings_scale_value(c.bytes.data(), c.bytes.size()), c.scale);
        }
    }
}

TEST(xsettings_scale_value, malformed_bytes_give_nothing_and_are_never_read_past) {
    const std::vector<uint8_t> whole = settings_bytes(false)
                                           .text("Net/ThemeName", "Adwaita")
                                           .integer("Gdk/WindowScalingFactor", 2)
                                           .bytes();
    // Checks the whole buffer first, so every 0 below comes from the damage and not from a buffer
    // the parser never accepts.
    ASSERT_EQ(xsettings_scale_value(whole.data(), whole.size()), 2);
    // Every shorter prefix, copied so that a read past its end is one past a heap block.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(whole.begin(),
                                       whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(xsettings_scale_value(cut.data(), cut.size()), 0);
    }
    // A count larger than the settings there, a name length past the end, an unknown type.
    std::vector<uint8_t> bytes = whole;
    // Offset 8 is the count's low byte in this least-significant-first buffer, so the count rises
    // from 2 to 255. The factor is still found, so a count above the settings present is not by
    // itself a failure.
    bytes[8] = 0xFF;
    EXPECT_EQ(xsettings_scale_value(bytes.data(), bytes.size()), 2);
    bytes = whole;
    // Offsets 14 and 15 hold the first setting's name length, here made 65535, which runs past the
    // end of the buffer.
    bytes[14] = 0xFF;
    bytes[15] = 0xFF;
    EXPECT_EQ(xsettings_scale_value(bytes.data(), bytes.size()), 0);
    bytes = whole;
    // Offset 12 is the first setting's type byte; with a type it does not know, the parser gives 0
    // instead of finding the factor behind it.
    bytes[12] = 7;
    EXPECT_EQ(xsettings_scale_value(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(xsettings_scale_value(nullptr, 0), 0);
}

} // namespace
