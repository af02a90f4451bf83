// Font tables; the glyph data and metrics come with the screen model.
#include "runtime/screen/fonts.h"

namespace {
int32_t width_entries[49] = {};
int32_t height_entries[49] = {};
int32_t flag_entries[49] = {};
int32_t loaded_entries[49] = {};
} // namespace

int32_t* font_width_table = width_entries;
int32_t* font_height_table = height_entries;
int32_t* font_flag_table = flag_entries;
int32_t* loaded_font_table = loaded_entries;
int32_t font_table_size = 49;

uint8_t glyph_table_8x8[256 * 64] = {};
uint8_t glyph_table_8x16[256 * 128] = {};
uint16_t code_page_table[256] = {};

void font_metrics_startup() {}
void font_glyphs_startup() {}
const uint8_t* glyph_of(int32_t, uint32_t) { return nullptr; }
