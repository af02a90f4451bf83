// The scan of the program through the runtime against a bare escape-time loop over the same
// grid with the same extended-precision arithmetic. The bare loop is the physical limit:
// every point is a chain of dependent extended-precision steps. Where the extended type is
// the x87's, also the scan with the software extended type, for what it costs beside it.
// Also build_frame on unchanged and changed pages, graphics and text.
#include "app/program/mandelbrot_program.h"
#include "app/program/mandelbrot_scan.h"
#include "runtime/backends/headless/headless.h"
#include "runtime/base/numeric.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/frames.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_select.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The same grid: single-precision counters driven by double loop values.
uint64_t bare_scan(std::vector<uint8_t>& picture) {
    const float xmin = -2.5f, ymin = -1.5f, xmax = 1, ymax = 1.5f;
    const float dx = static_cast<float>((static_cast<extended>(xmax) - xmin) / 640.0f);
    const float dy = static_cast<float>((static_cast<extended>(ymax) - ymin) / 480.0f);
    uint64_t steps = 0;
    size_t i = 0;
    for (double xv = xmin; xv <= xmax;) {
        const float x = static_cast<float>(xv);
        for (double yv = ymin; yv <= ymax;) {
            const float y = static_cast<float>(yv);
            float zr = 0, zi = 0, iter = 0;
            while (static_cast<extended>(zr) * zr + static_cast<extended>(zi) * zi < 4 &&
                   iter < 1000) {
                const float zr_next = static_cast<float>(
                    (static_cast<extended>(zr) * zr - static_cast<extended>(zi) * zi) + x);
                zi = static_cast<float>(extended(2) * zr * zi + y);
                zr = zr_next;
                iter = static_cast<float>(static_cast<extended>(iter) + 1);
            }
            picture[i++ % picture.size()] = static_cast<uint8_t>(iter == 1000 ? 0 : iter + 32);
            steps += static_cast<uint64_t>(iter);
            yv = static_cast<double>(static_cast<extended>(y) + dy);
        }
        xv = static_cast<double>(static_cast<extended>(x) + dx);
    }
    return steps;
}

double scan_seconds = 0;
double bare_seconds = 0;
double soft_scan_seconds = 0;
std::vector<std::pair<std::string, double>> frame_figures; // name, microseconds per build
std::vector<std::pair<std::string, double>> idle_figures;  // name, percent of a core

void prepare_runtime() {
    static const bool prepared = [] {
        char name[] = "mandelbrot-bench";
        char* argv[] = {name, nullptr};
        runtime_prepare(1, argv);
        return true;
    }();
    (void)prepared;
}

void scan_through_runtime(benchmark::State& state) {
    prepare_runtime();
    set_extended_precision();
    allocate_program_variables();
    for (auto _ : state) {
        // A fresh start-up screen each time, so every scan makes the same image anew.
        state.PauseTiming();
        screen_startup();
        state.ResumeTiming();
        mandelbrot_scan();
    }
}

#if defined(MANDEL_HAS_X87) && !defined(MANDEL_SOFT_EXTENDED)
// The same scan with the software extended type in place of the x87's.
void scan_soft_extended(benchmark::State& state) {
    prepare_runtime();
    set_extended_precision(); // for the plotting, which keeps the x87
    allocate_program_variables();
    silent_observer watch;
    for (auto _ : state) {
        state.PauseTiming();
        screen_startup();
        state.ResumeTiming();
        mandelbrot_scan<soft_extended>(watch);
    }
}
#endif

void bare_escape_loop(benchmark::State& state) {
    set_extended_precision();
    std::vector<uint8_t> picture(size_t{640} * 480);
    for (auto _ : state)
        benchmark::DoNotOptimize(bare_scan(picture));
}

// The program's screen: a 640 x 480 indexed page, shown, and a first frame of it built.
uint8_t* graphics_screen() {
    prepare_runtime();
    screen_startup();
    select_screen(new_image(640, 480, 256, 1), 0, 0, 0, 0, 1);
    for (uint32_t i = 0; i < 640 * 480; ++i)
        pages.display_page->pixels[i] = static_cast<uint8_t>(i * 7 / 640);
    build_frame();
    return pages.display_page->pixels;
}

// The start-up 80 x 25 text screen, with a first frame built.
uint8_t* text_screen() {
    prepare_runtime();
    screen_startup();
    build_frame();
    return pages.display_page->pixels;
}

void frame_unchanged(benchmark::State& state) {
    graphics_screen();
    for (auto _ : state)
        build_frame();
}

// The first pixel changes before every build: the whole page goes through the palette.
void frame_changed(benchmark::State& state) {
    uint8_t* pixels = graphics_screen();
    for (auto _ : state) {
        pixels[0] ^= 1;
        build_frame();
    }
}

void frame_text_one_cell(benchmark::State& state) {
    // Row 12, column 40: two bytes a cell, 80 cells a row.
    constexpr int middle_cell = 2 * (12 * 80 + 40);
    uint8_t* cells = text_screen();
    for (auto _ : state) {
        cells[middle_cell] ^= 1;
        build_frame();
    }
}

void frame_text_full_redraw(benchmark::State& state) {
    text_screen();
    for (auto _ : state) {
        frame_sync.frame_cache_valid.store(0);
        build_frame();
    }
}

// A display-loop pass at the end prompt (an unchanged page), and the two sleeps alone that
// set the pass's pace: the runtime's share of its idle processor time beside the cost of
// the wake-ups themselves, which depends on the kernel and the machine.
void display_pass_idle(benchmark::State& state) {
    graphics_screen();
    frame_sync.auto_display.store(1);
    display_pass_state pass;
    for (auto _ : state)
        display_loop_pass(&pass);
}

void display_pass_sleeps_only(benchmark::State& state) {
    for (auto _ : state) {
        platform::sleep_ms(15);
        platform::sleep_ms(1);
    }
}

BENCHMARK(scan_through_runtime)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#if defined(MANDEL_HAS_X87) && !defined(MANDEL_SOFT_EXTENDED)
BENCHMARK(scan_soft_extended)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif
BENCHMARK(bare_escape_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(frame_unchanged)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(frame_changed)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(frame_text_one_cell)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(frame_text_full_redraw)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(display_pass_idle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(display_pass_sleeps_only)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Figure names of the frame benchmarks, as the summary prints them.
const std::pair<const char*, const char*> frame_names[] = {
    {"frame_unchanged", "unchanged_us"},
    {"frame_changed", "changed_us"},
    {"frame_text_one_cell", "text_one_cell_us"},
    {"frame_text_full_redraw", "text_full_redraw_us"},
};
const std::pair<const char*, const char*> idle_names[] = {
    {"display_pass_idle", "display_pass_pct"},
    {"display_pass_sleeps_only", "sleeps_only_pct"},
};

// True when the run's name is the benchmark's, with its "/..." suffix.
bool run_of(const std::string& run_name, const std::string& bench) {
    return run_name.rfind(bench, 0) == 0 && run_name.size() > bench.size() &&
           run_name[bench.size()] == '/';
}

// Keeps the per-iteration processor times of both runs for the closing ratio; they are
// steadier than wall time on a shared machine.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that a script can read piped output.
    ratio_reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            double per_iteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            if (run.benchmark_name().rfind("scan_through_runtime", 0) == 0)
                scan_seconds = per_iteration;
            else if (run.benchmark_name().rfind("bare_escape_loop", 0) == 0)
                bare_seconds = per_iteration;
            else if (run.benchmark_name().rfind("scan_soft_extended", 0) == 0)
                soft_scan_seconds = per_iteration;
            for (const auto& [bench, figure] : frame_names)
                if (run_of(run.benchmark_name(), bench))
                    frame_figures.emplace_back(figure, per_iteration * 1e6);
            // Processor time over wall time of the same passes.
            for (const auto& [bench, figure] : idle_names)
                if (run_of(run.benchmark_name(), bench) && run.real_accumulated_time > 0)
                    idle_figures.emplace_back(figure, 100.0 * run.cpu_accumulated_time /
                                                          run.real_accumulated_time);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    platform::use_backend(headless::backend());
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (scan_seconds > 0 && bare_seconds > 0)
        std::printf("ratio scan %.3f\n", scan_seconds / bare_seconds);
    if (scan_seconds > 0 && soft_scan_seconds > 0)
        std::printf("ratio soft-extended %.3f\n", soft_scan_seconds / scan_seconds);
    for (const auto& [figure, microseconds] : frame_figures)
        std::printf("frame %s %.1f\n", figure.c_str(), microseconds);
    for (const auto& [figure, percent] : idle_figures)
        std::printf("idle %s %.3f\n", figure.c_str(), percent);
    return 0;
}
