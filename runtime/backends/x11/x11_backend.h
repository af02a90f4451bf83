// The X11 backend: the real window (freeglut; runtime/gl/ draws in it), X11 message boxes
// and key state. The `mandelbrot` executables pass it to runtime_main.
// Threads: the table is constant; see platform.h for its services.
#pragma once

#include "runtime/platform/platform.h"

namespace x11 {
const platform::backend& backend();
} // namespace x11
