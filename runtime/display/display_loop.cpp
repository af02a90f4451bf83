// Display loop flags; the loop itself comes with the display pipeline.
#include "runtime/display/display_loop.h"

std::atomic<int32_t> auto_display{1};
std::atomic<uint32_t> close_request{0};
std::atomic<int32_t> close_handled_by_program{0};
std::atomic<int32_t> exit_code{0};
