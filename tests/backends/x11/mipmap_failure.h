// The probe's stand-in for a GLU that fails on its own: while set, gluBuild2DMipmaps answers
// GLU_OUT_OF_MEMORY without any GL call, so no GL error is left behind.
// Main thread only (set before the window host starts).
#pragma once

extern bool mipmap_failure;
