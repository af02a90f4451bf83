// Placeholder until the renderer lands.
#include "app/program/mandelbrot_program.h"

#include "runtime/core/program_end.h"

void mandelbrot_program() { end_statement(); }
