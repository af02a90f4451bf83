// `mandelbrot-snapshot`: the same program on the headless backend, which writes the finished
// picture with its prompt to a PNG file (argument 1, default mandelbrot.png) and ends as a
// key press would.
#include "app/program/mandelbrot_program.h"
#include "runtime/backends/headless/headless.h"
#include "runtime/lifecycle/startup.h"

int main(int argc, char** argv) {
    runtime_main(argc, argv, mandelbrot_program, headless::backend());
}
