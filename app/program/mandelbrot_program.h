// The Mandelbrot program: its sixteen single-precision variables and the statement
// sequence with its line numbers, run on the program thread.
#pragma once

// The program thread's routine; ends in end_statement and never returns.
void mandelbrot_program();
