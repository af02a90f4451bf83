// The window side of start-up: the window library, the window, the OpenGL loader, the
// callbacks and the event loop. Implemented by gl/ for the real window and by the
// headless backend, which presents frames in memory.
// Threads: main thread; never returns.
#pragma once

[[noreturn]] void window_host_run(int argc, char** argv);

// Before start-up, once: answers the command line's usage and version requests and checks
// that the host can work at all (the real window needs an X display), so that a failure is
// the last thing printed. Returns the exit code to end with now, or -1 to start.
int window_host_preflight(int argc, char** argv);
