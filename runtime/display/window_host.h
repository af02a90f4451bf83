// The window side of start-up: the window library, the window, the OpenGL loader, the
// callbacks and the event loop. Implemented by gl/ for the real window and by the
// headless backend, which presents frames in memory.
// Threads: main thread; never returns.
#pragma once

[[noreturn]] void window_host_run(int argc, char** argv);
