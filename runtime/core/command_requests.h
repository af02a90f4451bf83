// What a command line asks of the executable itself before start-up: its usage or its
// version. Everything else on the command line belongs to the program or the host.
// Threads: main thread, before start-up; start_directory is written by start-up and read
// afterwards.
#pragma once

#include <string>

// The working directory the process was started in, before start-up moved to the
// executable's folder; empty when it could not be read.
extern std::string start_directory;

enum class command_request { start, usage, version, misuse };

// The windowed program keeps its command line for itself: only "--help" or "--version"
// given as the only argument is a request.
command_request window_program_request(int argc, char** argv);

// The snapshot reads its first argument, the picture's path; "-h", "--help" and
// "--version" there are requests instead. Any other option, or a second path, is a misuse
// rather than a file named like an option or a path silently left out.
command_request snapshot_request(int argc, char** argv);

// "mandelbrot X.Y.Z", the version line both executables print.
const char* version_line();

// Answers a usage or version request on standard output (usage_text, or the version line)
// and returns 0, the exit code to end with; returns -1 for the others.
int answer_command_request(command_request request, const char* usage_text);
