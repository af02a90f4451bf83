// The display named on the command line, read as freeglut reads it (checked against
// freeglut 3): the last -display counts, -geometry's argument is never a display, options
// after "--" still count, and -display as the last argument names none.
#include "runtime/backends/x11/x11_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct display_case {
    const char* what;
    std::vector<std::string> arguments; // after the program name
    const char* display;                // nullptr: $DISPLAY
    bool missing;
};

const display_case display_cases[] = {
    {"no arguments", {}, nullptr, false},
    {"among other arguments", {"x", "-display", ":5", "y"}, ":5", false},
    {"the last of two", {"-display", ":5", "-display", ":6"}, ":6", false},
    {"after --", {"--", "-display", ":5"}, ":5", false},
    {"the argument of -geometry", {"-geometry", "-display", ":5"}, nullptr, false},
    {"joined to its name", {"-display=:5"}, nullptr, false},
    {"without a name", {"-display"}, nullptr, true},
    {"without a name after one with", {"-display", ":5", "-display"}, ":5", true},
};

TEST(display_argument, is_the_one_freeglut_opens) {
    for (const display_case& c : display_cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> words = {"mandelbrot"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        bool missing = !c.missing;
        const char* display =
            x11_display_argument(static_cast<int>(argv.size()), argv.data(), &missing);
        EXPECT_EQ(display != nullptr ? std::string(display) : "(none)",
                  c.display != nullptr ? std::string(c.display) : "(none)");
        EXPECT_EQ(missing, c.missing);
    }
}

} // namespace
