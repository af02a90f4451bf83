// `mandelbrot`: the Mandelbrot program in its window, on the X11 backend.
#include "app/program/mandelbrot_program.h"
#include "runtime/backends/x11/x11_backend.h"
#include "runtime/lifecycle/startup.h"

int main(int argc, char** argv) { runtime_main(argc, argv, mandelbrot_program, x11::backend()); }
