// The BIOS tick count at 0x46C: 18.2 ticks per second since local midnight, kept by the
// display loop for programs that read the BIOS data area.
#include "runtime/display/display_loop.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/core/time_base.h"
#include "runtime/screen/pixel_access.h"

uint64_t bios_ticks_at(int64_t now_ms, int32_t start_ms, int32_t midnight_ms) {
    uint32_t t = static_cast<uint32_t>(now_ms - start_ms + midnight_ms);
    t %= 86400000u;
    return static_cast<uint64_t>(static_cast<double>(t) * 0.0182);
}

void bios_clock_upkeep() {
    uint64_t ticks = bios_ticks_at(platform::millisecond_clock(), clock_base.clock_start_ms,
                                   clock_base.midnight_offset_ms);
    for (size_t i = 0; i < 3; ++i)
        shared_store8(&conventional_memory[bios_tick_count + i],
                      static_cast<uint8_t>(ticks >> (8 * i)));
}
