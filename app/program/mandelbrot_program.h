// The Mandelbrot program: its sixteen single-precision variables and the statement
// sequence with its line numbers, as the compiled program runs it on the program thread.
// Every expression is evaluated in the extended format and rounded once on store.
#pragma once

#include "runtime/base/extended.h"

#include <cstdint>

// The program thread's routine; ends in end_statement and never returns.
void mandelbrot_program();

// The program's variables, in static storage for the life of the process.
struct mandelbrot_variables {
    float* pic_width;
    float* pic_height;
    float* xmin;
    float* ymin;
    float* xmax;
    float* ymax;
    float* dx;
    float* dy;
    float* x;
    float* y;
    float* zr;
    float* zi;
    float* iter;
    float* max_iter;
    float* zr_next;
    float* colour;
};
extern mandelbrot_variables program_variables;

// Takes storage for the variables that have none yet and zeroes it.
void allocate_program_variables();

// The start of the program thread, before the first statement: extended precision, the
// arithmetic-fault handler, the variables, and a chain marker on the command line.
void mandelbrot_program_start();

// Sees what the scan does; the program's own observer does nothing and compiles away.
struct silent_observer {
    void statement(int32_t) {}
    void plotted(float, float, float, float) {}
};

// Statements of lines 5 to 30: the whole picture, without the program end, with the given
// extended type.
template <typename number = extended, typename observer>
void mandelbrot_scan(observer& watch); // mandelbrot_scan.h
void mandelbrot_scan();
