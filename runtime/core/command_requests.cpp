// Reading the executables' own requests from the command line.
#include "runtime/core/command_requests.h"

#include <cstdio>
#include <cstring>

// Sorts either executable's command line into a start, usage, version or misuse request, and
// prints the answer to usage and version requests on standard output.
std::string start_directory;

namespace {

bool is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

} // namespace

command_request window_program_request(int argc, char** argv) {
    // Anything but exactly one argument is a start, so "--help" followed by another argument goes
    // to the program.
    if (argc != 2) return command_request::start;
    if (is(argv[1], "--help")) return command_request::usage;
    if (is(argv[1], "--version")) return command_request::version;
    return command_request::start;
}

command_request snapshot_request(int argc, char** argv) {
    if (argc < 2) return command_request::start;
    if (is(argv[1], "-h") || is(argv[1], "--help")) return command_request::usage;
    if (is(argv[1], "--version")) return command_request::version;
    // The misuse test comes after the request tests, so "--help x" is still usage, while "x y" or
    // "-v" is misuse.
    if (argc > 2 || argv[1][0] == '-') return command_request::misuse;
    return command_request::start;
}

// The build defines the version with the package's.
const char* version_line() { return "mandelbrot " MANDEL_VERSION; }

int answer_command_request(command_request request, const char* usage_text) {
    switch (request) {
    case command_request::usage:
        std::fputs(usage_text, stdout);
        return 0;
    case command_request::version:
        std::puts(version_line());
        return 0;
    case command_request::start:
    case command_request::misuse:
        break;
    }
    // Start and misuse both end here without printing anything.
    return -1;
}
