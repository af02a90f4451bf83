// The scan of the Mandelbrot program (lines 5 to 30) as a template over an observer, so that
// tests can watch every statement while the program's own instance compiles the watching away.
#pragma once

#include "app/program/mandelbrot_program.h"
#include "app/program/power_operator.h"
#include "runtime/core/error.h"
#include "runtime/core/hook.h"
#include "runtime/core/numeric.h"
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

// Decisions only look at whether an error waits; the hook reports it with acquire loads.
inline bool error_pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

inline void loop_set_up(loop_control& loop, float start, float limit, float step) {
    loop.value = start;
    loop.limit = limit;
    loop.step = step;
    loop.step_negative = step < 0;
}

// True when the loop is done: past the limit in the direction of the step.
inline bool loop_ended(const loop_control& loop) {
    return loop.step_negative ? loop.value < loop.limit : loop.value > loop.limit;
}

// The next value: the single-precision counter plus the double step, rounded to double.
inline void loop_next(loop_control& loop, float counter) {
    loop.value = static_cast<double>(static_cast<long double>(counter) + loop.step);
}

inline long double square(float v) { return power_operator(v, 2); } // the float form

} // namespace mandelbrot_detail

// After each statement: tell the observer, then call the hook only when it is requested;
// a retry answer executes the statement again from its label.
#define STATEMENT_END(line, again)                                                             \
    do {                                                                                       \
        watch.statement(line);                                                                 \
        if (hook_requested() && statement_hook(line))                                          \
            goto again;                                                                        \
    } while (0)

template <typename observer> void mandelbrot_scan(observer& watch) {
    using namespace mandelbrot_detail;
    // The variables' addresses are fixed for the whole run, as in compiled code.
    const mandelbrot_variables v = program_variables;

line_5a:
    *v.pic_width = 640;
    STATEMENT_END(5, line_5a);
line_5b:
    *v.pic_height = 480;
    STATEMENT_END(5, line_5b);
line_6:
    *v.xmin = -2.5f;
    STATEMENT_END(6, line_6);
line_7:
    *v.ymin = -1.5f;
    STATEMENT_END(7, line_7);
line_8:
    *v.xmax = 1;
    STATEMENT_END(8, line_8);
line_9:
    *v.ymax = 1.5f;
    STATEMENT_END(9, line_9);
line_11:
    *v.dx = static_cast<float>((static_cast<long double>(*v.xmax) - *v.xmin) / *v.pic_width);
    STATEMENT_END(11, line_11);
line_12:
    *v.dy = static_cast<float>((static_cast<long double>(*v.ymax) - *v.ymin) / *v.pic_height);
    STATEMENT_END(12, line_12);
line_14: {
    image_handle handle =
        new_image(static_cast<int32_t>(round_to_integer(*v.pic_width)),
                  static_cast<int32_t>(round_to_integer(*v.pic_height)), 256, 1);
    select_screen(handle, 0, 0, 0, 0, 1);
}
    STATEMENT_END(14, line_14);
line_15:
    set_window(*v.xmin, *v.ymin, *v.xmax, *v.ymax, 1);
    STATEMENT_END(15, line_15);

line_17_set_up:
    loop_set_up(loops.x_loop, *v.xmin, *v.xmax, *v.dx);
    if (error_pending())
        goto line_17_hook;
line_17_entry:
    *v.x = static_cast<float>(loops.x_loop.value);
    if (loop_ended(loops.x_loop))
        goto line_17_end;
line_17_hook:
    STATEMENT_END(17, line_17_set_up);

line_18_set_up:
    loop_set_up(loops.y_loop, *v.ymin, *v.ymax, *v.dy);
    if (error_pending())
        goto line_18_hook;
line_18_entry:
    *v.y = static_cast<float>(loops.y_loop.value);
    if (loop_ended(loops.y_loop))
        goto line_18_end;
line_18_hook:
    STATEMENT_END(18, line_18_set_up);

line_19:
    *v.zr = 0;
    STATEMENT_END(19, line_19);
line_20:
    *v.zi = 0;
    STATEMENT_END(20, line_20);
line_21:
    *v.iter = 0;
    STATEMENT_END(21, line_21);
line_22:
    *v.max_iter = 1000;
    STATEMENT_END(22, line_22);

line_23_test:
    if (!(error_pending() || (square(*v.zr) + square(*v.zi) < 4 && *v.iter < *v.max_iter)))
        goto line_29_test;
    STATEMENT_END(23, line_23_test);
line_24:
    *v.zr_next = static_cast<float>((square(*v.zr) - square(*v.zi)) + *v.x);
    STATEMENT_END(24, line_24);
line_25:
    *v.zi = static_cast<float>(2.0L * *v.zr * *v.zi + *v.y);
    STATEMENT_END(25, line_25);
line_26:
    *v.zr = *v.zr_next;
    STATEMENT_END(26, line_26);
line_27:
    *v.iter = static_cast<float>(static_cast<long double>(*v.iter) + 1);
    STATEMENT_END(27, line_27);
    goto line_23_test;

line_29_test:
    if (error_pending() || *v.iter == *v.max_iter) {
        STATEMENT_END(29, line_29_test);
    line_29_inside:
        *v.colour = 0;
        STATEMENT_END(29, line_29_inside);
    } else {
    line_29_outside:
        *v.colour = static_cast<float>(static_cast<long double>(*v.iter) + 32);
        STATEMENT_END(29, line_29_outside);
    }
line_30:
    plot_point(*v.x, *v.y, static_cast<uint32_t>(round_to_integer(*v.colour)), 2);
    watch.plotted(*v.x, *v.y, *v.iter, *v.colour);
    STATEMENT_END(30, line_30);

    loop_next(loops.y_loop, *v.y);
    goto line_18_entry;
line_18_end:
    loop_next(loops.x_loop, *v.x);
    goto line_17_entry;
line_17_end:
    return;
}

#undef STATEMENT_END
