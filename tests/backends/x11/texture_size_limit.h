// The probe's stand-in limit on texture sides: -1 leaves every texture to the driver, 0
// refuses every one.
// Main thread only (set before the window host starts).
#pragma once

extern int texture_size_limit;
