// Blend tables for 32-bit images: every blended store becomes table look-ups. The storage is
// taken with the first 32-bit image, so that a failure still stops that image from being
// made; the 16 MiB of values are computed only when a store first blends, since most
// programs never do (untouched, the storage costs no memory either).
#include "runtime/base/allocation.h"
#include "runtime/base/numeric.h"
#include "runtime/screen/plot.h"

#include <atomic>
#include <cstdlib>

plot_state plot;

namespace {

std::atomic<bool> values_ready{false};

void compute_values() {
    for (int a = 0; a < 256; ++a) {
        float t = static_cast<float>(static_cast<extended>(a) / 255);
        extended keep = 1 - static_cast<extended>(t);
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                float v = static_cast<float>(static_cast<extended>(t) * s + keep * d);
                plot.blend_table[a * 65536 + s * 256 + d] =
                    static_cast<uint8_t>(round_to_integer(extended(v)));
            }
    }
    for (int i = 0; i < 256; ++i) {
        float u = static_cast<float>(
            1 - static_cast<extended>(static_cast<float>(static_cast<extended>(i) / 255)));
        for (int j = 0; j < 256; ++j) {
            float w = static_cast<float>(
                1 - static_cast<extended>(static_cast<float>(static_cast<extended>(j) / 255)));
            float p = static_cast<float>(static_cast<extended>(u) * w);
            float v = static_cast<float>((1 - static_cast<extended>(p)) * 255);
            plot.alpha_table[i * 256 + j] = static_cast<uint8_t>(round_to_integer(extended(v)));
        }
    }
}

} // namespace

void build_blend_tables() {
    if (plot.blend_table && plot.alpha_table) return;
    auto* blend = static_cast<uint8_t*>(runtime_malloc(size_t{256} * 65536));
    auto* alpha = static_cast<uint8_t*>(runtime_malloc(65536));
    if (!blend || !alpha) {
        std::free(blend);
        std::free(alpha);
        return;
    }
    plot.blend_table = blend;
    plot.alpha_table = alpha;
}

void blend_tables_ready() {
    if (values_ready.load(std::memory_order_acquire)) return;
    compute_values();
    values_ready.store(true, std::memory_order_release);
}
