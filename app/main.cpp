#include "app/program/mandelbrot_program.h"
#include "runtime/core/startup.h"

int main(int argc, char** argv) { runtime_main(argc, argv, mandelbrot_program); }
