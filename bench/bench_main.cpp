// The scan of the program through the runtime against a bare escape-time loop over the same
// grid with the same extended-precision arithmetic. The bare loop is the physical limit:
// every point is a chain of dependent extended-precision steps.
#include "app/program/mandelbrot_program.h"
#include "runtime/core/numeric.h"
#include "runtime/core/startup.h"
#include "runtime/screen/image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// The same grid: single-precision counters driven by double loop values.
uint64_t bare_scan(std::vector<uint8_t>& picture) {
    const float xmin = -2.5f, ymin = -1.5f, xmax = 1, ymax = 1.5f;
    const float dx = static_cast<float>((static_cast<long double>(xmax) - xmin) / 640.0f);
    const float dy = static_cast<float>((static_cast<long double>(ymax) - ymin) / 480.0f);
    uint64_t steps = 0;
    size_t i = 0;
    for (double xv = xmin; xv <= xmax;) {
        const float x = static_cast<float>(xv);
        for (double yv = ymin; yv <= ymax;) {
            const float y = static_cast<float>(yv);
            float zr = 0, zi = 0, iter = 0;
            while (static_cast<long double>(zr) * zr + static_cast<long double>(zi) * zi < 4 &&
                   iter < 1000) {
                const float zr_next = static_cast<float>(
                    (static_cast<long double>(zr) * zr - static_cast<long double>(zi) * zi) + x);
                zi = static_cast<float>(2.0L * zr * zi + y);
                zr = zr_next;
                iter = static_cast<float>(static_cast<long double>(iter) + 1);
            }
            picture[i++ % picture.size()] = static_cast<uint8_t>(iter == 1000 ? 0 : iter + 32);
            steps += static_cast<uint64_t>(iter);
            yv = static_cast<double>(static_cast<long double>(y) + dy);
        }
        xv = static_cast<double>(static_cast<long double>(x) + dx);
    }
    return steps;
}

double scan_seconds = 0;
double bare_seconds = 0;

void scan_through_runtime(benchmark::State& state) {
    static const bool prepared = [] {
        char name[] = "mandelbrot-bench";
        char* argv[] = {name, nullptr};
        runtime_prepare(1, argv);
        return true;
    }();
    (void)prepared;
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

void bare_escape_loop(benchmark::State& state) {
    set_extended_precision();
    std::vector<uint8_t> picture(640 * 480);
    for (auto _ : state)
        benchmark::DoNotOptimize(bare_scan(picture));
}

BENCHMARK(scan_through_runtime)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bare_escape_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the per-iteration processor times of both runs for the closing ratio; they are
// steadier than wall time on a shared machine.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that a script can read piped output.
    ratio_reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            double per_iteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            if (run.benchmark_name().rfind("scan_through_runtime", 0) == 0)
                scan_seconds = per_iteration;
            else if (run.benchmark_name().rfind("bare_escape_loop", 0) == 0)
                bare_seconds = per_iteration;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (scan_seconds > 0 && bare_seconds > 0)
        std::printf("ratio scan %.3f\n", scan_seconds / bare_seconds);
    return 0;
}
