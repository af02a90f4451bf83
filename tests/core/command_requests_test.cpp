// The executables' own requests: the windowed program answers only a lone --help or
// --version, the snapshot reads its first argument.
#include "runtime/core/command_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each argument list through both readers and compares their answers. The window program
// starts for everything except an exact lone --help or --version. The snapshot judges its first
// argument: "-h" and "--help x" ask for usage, while a second file name or any other dash argument
// is misuse. Flags match exactly, with no case folding and no trimming of spaces.
struct request_case {
    std::vector<std::string> arguments; // after the program name
    command_request window_program;
    command_request snapshot;
};

// Builds a null-terminated argv from writable copies, with the program name first. It passes argc
// without the terminator, and the pointers live only for the call.
command_request read(command_request (*reader)(int, char**), std::vector<std::string> arguments) {
    std::string name = "mandelbrot";
    std::vector<char*> argv{name.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return reader(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(command_requests, window_program_and_snapshot) {
    using enum command_request;
    const request_case cases[] = {
        {{}, start, start},
        {{"--help"}, usage, usage},
        {{"--version"}, version, version},
        {{"-h"}, start, usage},
        {{"--help", "x"}, start, usage},
        {{"--version", "--help"}, start, version},
        {{"x", "--help"}, start, misuse},
        {{"picture.png"}, start, start},
        {{"picture.png", "more.png"}, start, misuse},
        {{"--HELP"}, start, misuse},
        {{"--help "}, start, misuse},
        {{"-o"}, start, misuse},
        {{"-"}, start, misuse},
        {{""}, start, start},
        {{"a b.png"}, start, start},
    };
    for (const request_case& c : cases) {
        std::string shown;
        // The brackets make empty arguments and trailing spaces visible in failure messages.
        for (const std::string& argument : c.arguments)
            shown += "[" + argument + "]";
        EXPECT_EQ(read(window_program_request, c.arguments), c.window_program) << shown;
        EXPECT_EQ(read(snapshot_request, c.arguments), c.snapshot) << shown;
    }
}

} // namespace
