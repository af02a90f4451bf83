// A test stand-in for timing only: the Mandelbrot program with a hand on the clock, so that
// the end-to-end scripts can act while the picture is still being drawn. It runs the same
// runtime and the same scan as `mandelbrot`, so the picture it draws is the real program's.
//   MANDEL_E2E_COLUMN_DELAY_MS  sleep this long at every pass of the column loop (line 17);
//                               the scan then also waits for the window to exist, so that a
//                               slow start of the window does not eat the drawing time
//   MANDEL_E2E_ERROR_LINE       raise error 5 once, after the first statement of this line;
//                               the statement hook reports it with that line number
//   MANDEL_E2E_PAINT_WHEN_PAUSED_MS
//                               this long after the program is first held by Pause, another
//                               thread paints the square of pixels 600-619 x 200-219 white
//                               (index 15): frames change while the program thread is held;
//                               prints "painted" when done
#include "app/program/mandelbrot_program.h"
#include "app/program/mandelbrot_scan.h"
#include "runtime/backends/x11/x11_backend.h"
#include "runtime/backends/x11/x11_session.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/lifecycle/program_end.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/image.h"
#include "runtime/screen/pixel_access.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

int32_t number_from_environment(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

// The renderer's pixels, published by the program thread once its screen exists.
std::atomic<uint8_t*> renderer_pixels{nullptr};

struct timing_observer {
    int32_t column_delay_ms = 0;
    int32_t error_line = 0; // 0 once the error has been raised

    void statement(int32_t line) {
        if (line == 15 && renderer_pixels.load(std::memory_order_relaxed) == nullptr)
            renderer_pixels.store(pages.write_page->pixels, std::memory_order_release);
        if (line == 17 && column_delay_ms > 0)
            platform::sleep_ms(static_cast<uint32_t>(column_delay_ms));
        if (line == error_line) {
            error_line = 0;
            raise_error(error_illegal_function_call);
        }
    }
    void plotted(float, float, float, float) {}
};

// Up to ten seconds; a window that never comes is the script's failure to report.
void wait_for_window() {
    for (int i = 0; i < 1000 && x11_session.x11_program_window.load(std::memory_order_acquire) == 0;
         ++i)
        platform::sleep_ms(10);
}

// Waits for the first pause, then paints the square into the screen the window shows.
void paint_when_paused(int32_t delay_ms) {
    uint8_t* pixels = nullptr;
    while ((pixels = renderer_pixels.load(std::memory_order_acquire)) == nullptr ||
           (program_flags.program_paused.load(std::memory_order_acquire) & 1) == 0)
        platform::sleep_ms(5);
    platform::sleep_ms(static_cast<uint32_t>(delay_ms));
    for (int y = 200; y < 220; ++y)
        for (int x = 600; x < 620; ++x)
            page_store8(pixels + y * 640 + x, 15);
    std::printf("painted\n");
    std::fflush(stdout);
}

void e2e_program() {
    mandelbrot_program_start();
    timing_observer watch;
    watch.column_delay_ms = number_from_environment("MANDEL_E2E_COLUMN_DELAY_MS");
    watch.error_line = number_from_environment("MANDEL_E2E_ERROR_LINE");
    if (watch.column_delay_ms > 0) wait_for_window();
    if (int32_t delay_ms = number_from_environment("MANDEL_E2E_PAINT_WHEN_PAUSED_MS"))
        std::thread(paint_when_paused, delay_ms).detach();
    mandelbrot_scan(watch);
    end_statement();
}

} // namespace

int main(int argc, char** argv) { runtime_main(argc, argv, e2e_program, x11::backend()); }
