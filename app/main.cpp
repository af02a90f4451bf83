// The Mandelbrot program's entry. Linked with the X11 backend it is `mandelbrot`, the
// program in its window; with the headless backend it is `mandelbrot-snapshot`, which
// writes the finished picture with its prompt to a PNG file (argument 1, default
// mandelbrot.png) and ends as a key press would.
#include "app/program/mandelbrot_program.h"
#include "runtime/lifecycle/startup.h"

int main(int argc, char** argv) { runtime_main(argc, argv, mandelbrot_program); }
