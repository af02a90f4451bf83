// The scan of the Mandelbrot program (lines 5 to 30) as a template over its extended type and
// an observer: tests can watch every statement while the program's own instance compiles the
// watching away, and the benchmark can time the software extended type beside the x87.
//
// Compiled code keeps the variables in locals, each already rounded to single precision as
// its statement stores it, and writes every store through to the variable's static storage.
// Only the statement hook can change that storage behind the scan's back (an error handler
// may assign variables), so the locals are reloaded after the hook has run and nowhere else.
// That keeps stores and reloads off the chain of dependent arithmetic.
// Threads: the program thread.
#pragma once

#include "app/program/mandelbrot_program.h"
#include "app/program/scan_expressions.h"
#include "runtime/base/numeric.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/core/statement_hook.h"
#include "runtime/screen/plot.h"
#include "runtime/screen/screen_select.h"

namespace mandelbrot_detail {

// The record of one counting loop: its current value, limit and step.
struct loop_control {
    double value;
    double limit;
    double step;
    uint8_t step_negative;
};

struct program_loops {
    loop_control x_loop = {};
    loop_control y_loop = {};
};
inline program_loops loops;

inline void loop_set_up(loop_control& loop, float start, float limit, float step) {
    loop.value = start;
    loop.limit = limit;
    loop.step = step;
    loop.step_negative = step < 0 ? 1 : 0;
}

// True when the loop is done: past the limit in the direction of the step.
inline bool loop_ended(const loop_control& loop) {
    return loop.step_negative ? loop.value < loop.limit : loop.value > loop.limit;
}

// The next value: the single-precision counter plus the double step, rounded to double.
template <typename number> void loop_next(loop_control& loop, float counter) {
    loop.value = static_cast<double>(number(counter) + loop.step);
}

// The variables as the scan holds them: the three on the iteration's chain of dependent
// steps and the two added there in the forms their expressions want (scan_holding).
template <typename number> struct scan_locals {
    float pic_width, pic_height, xmin, ymin, xmax, ymax, dx, dy;
    float iter, max_iter, colour;
    added_value<number> x, y;
    chain_value<number> zr, zi, zr_next;
};

template <typename number> void reload(scan_locals<number>& l, const mandelbrot_variables& v) {
    l.pic_width = *v.pic_width;
    l.pic_height = *v.pic_height;
    l.xmin = *v.xmin;
    l.ymin = *v.ymin;
    l.xmax = *v.xmax;
    l.ymax = *v.ymax;
    l.dx = *v.dx;
    l.dy = *v.dy;
    l.x = *v.x;
    l.y = *v.y;
    l.zr = *v.zr;
    l.zi = *v.zi;
    l.iter = *v.iter;
    l.max_iter = *v.max_iter;
    l.zr_next = *v.zr_next;
    l.colour = *v.colour;
}

} // namespace mandelbrot_detail

// A store: rounded to single once, kept in the local and written through to storage.
#define STORE(name, value)                                                                         \
    do {                                                                                           \
        const float stored = static_cast<float>(value);                                            \
        l.name = stored;                                                                           \
        *v.name = stored;                                                                          \
    } while (0)

// After each statement: tell the observer, then call the hook only when it is requested;
// a retry answer executes the statement again from its label.
#define STATEMENT_END(line, again)                                                                 \
    do {                                                                                           \
        watch.statement(line);                                                                     \
        if (hook_requested()) [[unlikely]] {                                                       \
            const bool retry = statement_hook(line);                                               \
            reload(l, v);                                                                          \
            if (retry) goto again;                                                                 \
        }                                                                                          \
    } while (0)

template <typename number, typename observer> void mandelbrot_scan(observer& watch) {
    using namespace mandelbrot_detail;
    // The variables' addresses are fixed for the whole run, as in compiled code.
    const mandelbrot_variables v = program_variables;
    scan_locals<number> l;
    reload(l, v);

line_5a:
    STORE(pic_width, 640);
    STATEMENT_END(5, line_5a);
line_5b:
    STORE(pic_height, 480);
    STATEMENT_END(5, line_5b);
line_6:
    STORE(xmin, -2.5f);
    STATEMENT_END(6, line_6);
line_7:
    STORE(ymin, -1.5f);
    STATEMENT_END(7, line_7);
line_8:
    STORE(xmax, 1);
    STATEMENT_END(8, line_8);
line_9:
    STORE(ymax, 1.5f);
    STATEMENT_END(9, line_9);
line_11:
    STORE(dx, (number(l.xmax) - l.xmin) / l.pic_width);
    STATEMENT_END(11, line_11);
line_12:
    STORE(dy, (number(l.ymax) - l.ymin) / l.pic_height);
    STATEMENT_END(12, line_12);
line_14 : {
    image_handle handle = new_image(static_cast<int32_t>(round_to_integer(number(l.pic_width))),
                                    static_cast<int32_t>(round_to_integer(number(l.pic_height))),
                                    256, new_image_passed_mode);
    select_screen(handle, 0, 0, 0, 0, screen_passed_mode);
}
    STATEMENT_END(14, line_14);
line_15:
    set_window(l.xmin, l.ymin, l.xmax, l.ymax, window_passed_corners);
    STATEMENT_END(15, line_15);

line_17_set_up:
    loop_set_up(loops.x_loop, l.xmin, l.xmax, l.dx);
    if (error_pending()) goto line_17_hook;
line_17_entry:
    STORE(x, loops.x_loop.value);
    if (loop_ended(loops.x_loop)) goto line_17_end;
line_17_hook:
    STATEMENT_END(17, line_17_set_up);

line_18_set_up:
    loop_set_up(loops.y_loop, l.ymin, l.ymax, l.dy);
    if (error_pending()) goto line_18_hook;
line_18_entry:
    STORE(y, loops.y_loop.value);
    if (loop_ended(loops.y_loop)) goto line_18_end;
line_18_hook:
    STATEMENT_END(18, line_18_set_up);

line_19:
    STORE(zr, 0);
    STATEMENT_END(19, line_19);
line_20:
    STORE(zi, 0);
    STATEMENT_END(20, line_20);
line_21:
    STORE(iter, 0);
    STATEMENT_END(21, line_21);
line_22:
    STORE(max_iter, 1000);
    STATEMENT_END(22, line_22);

line_23_test:
    if (!(error_pending() || (squares_below<number>(l.zr, l.zi, 4) && l.iter < l.max_iter)))
        goto line_29_test;
    STATEMENT_END(23, line_23_test);
line_24:
    STORE(zr_next, difference_of_squares_plus<number>(l.zr, l.zi, l.x));
    STATEMENT_END(24, line_24);
line_25:
    STORE(zi, twice_product_plus<number>(l.zr, l.zi, l.y));
    STATEMENT_END(25, line_25);
line_26:
    // A copy of a single-precision value: nothing to round.
    l.zr = l.zr_next;
    *v.zr = *v.zr_next;
    STATEMENT_END(26, line_26);
line_27:
    STORE(iter, plus_one<number>(l.iter));
    STATEMENT_END(27, line_27);
    goto line_23_test;

line_29_test:
    if (error_pending() || l.iter == l.max_iter) {
        STATEMENT_END(29, line_29_test);
    line_29_inside:
        STORE(colour, 0);
        STATEMENT_END(29, line_29_inside);
    } else {
    line_29_outside:
        STORE(colour, number(l.iter) + 32);
        STATEMENT_END(29, line_29_outside);
    }
line_30:
    plot_point(l.x, l.y, static_cast<uint32_t>(round_to_integer(number(l.colour))),
               point_passed_colour);
    watch.plotted(l.x, l.y, l.iter, l.colour);
    STATEMENT_END(30, line_30);

    loop_next<number>(loops.y_loop, l.y);
    goto line_18_entry;
line_18_end:
    loop_next<number>(loops.x_loop, l.x);
    goto line_17_entry;
line_17_end:
    return;
}

#undef STORE
#undef STATEMENT_END
