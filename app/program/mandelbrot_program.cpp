// The Mandelbrot program as the compiled program runs it: one routine on the program
// thread, a hook check after every statement, sixteen single-precision variables in static
// storage, counting loops driven by double-precision loop records.
#include "app/program/mandelbrot_program.h"

#include "app/program/chain_start.h"
#include "app/program/mandelbrot_scan.h"
#include "runtime/base/numeric.h"
#include "runtime/core/error.h"
#include "runtime/lifecycle/program_end.h"
#include "runtime/strings/static_area.h"

mandelbrot_variables program_variables = {};

void allocate_program_variables() {
    for (float** slot :
         {&program_variables.pic_width, &program_variables.pic_height, &program_variables.xmin,
          &program_variables.ymin, &program_variables.xmax, &program_variables.ymax,
          &program_variables.dx, &program_variables.dy, &program_variables.x, &program_variables.y,
          &program_variables.zr, &program_variables.zi, &program_variables.iter,
          &program_variables.max_iter, &program_variables.zr_next, &program_variables.colour}) {
        if (*slot) continue;
        *slot = reinterpret_cast<float*>(static_alloc(sizeof(float)));
        **slot = 0.0f;
    }
}

void mandelbrot_scan() {
    silent_observer watch;
    mandelbrot_scan(watch);
}

void mandelbrot_program_start() {
    set_extended_precision();
    install_arithmetic_fault_handler();
    allocate_program_variables();
    consume_chain_marker();
}

void mandelbrot_program() {
    mandelbrot_program_start();
    mandelbrot_scan();
    end_statement();
}
