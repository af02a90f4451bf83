// Blend tables for 32-bit images: every blended store becomes table look-ups.
#include "runtime/core/allocation.h"
#include "runtime/core/numeric.h"
#include "runtime/screen/plot.h"

#include <cstdlib>

uint8_t* blend_table = nullptr;
uint8_t* alpha_table = nullptr;

void build_blend_tables() {
    using extended = long double;
    if (blend_table && alpha_table) return;
    auto* blend = static_cast<uint8_t*>(runtime_malloc(256 * 65536));
    auto* alpha = static_cast<uint8_t*>(runtime_malloc(65536));
    if (!blend || !alpha) {
        std::free(blend);
        std::free(alpha);
        return;
    }
    for (int a = 0; a < 256; ++a) {
        float t = static_cast<float>(static_cast<extended>(a) / 255);
        extended keep = 1 - static_cast<extended>(t);
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                float v = static_cast<float>(static_cast<extended>(t) * s + keep * d);
                blend[a * 65536 + s * 256 + d] = static_cast<uint8_t>(round_to_integer(v));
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
            alpha[i * 256 + j] = static_cast<uint8_t>(round_to_integer(v));
        }
    }
    blend_table = blend;
    alpha_table = alpha;
}
