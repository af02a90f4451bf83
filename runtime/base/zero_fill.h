// Clearing large zero-initialised areas without making them resident: the whole pages
// inside the area are handed back to the system, which reads them as zero again and gives
// them memory only when they are written. The partial pages at the ends are cleared by hand.
// The area must be zero-initialised static storage or anonymous memory (never a file's).
// Threads: whichever owns the area; the callers clear before other threads use it.
#pragma once

#include <cstddef>

void zero_fill(void* area, size_t bytes);
