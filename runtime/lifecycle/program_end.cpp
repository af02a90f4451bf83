// The end of the program: the prompt on the bottom row of the visible screen, the wait for
// a new key, then the stop request. The display loop ends the process.
#include "runtime/lifecycle/program_end.h"

#include "runtime/core/program_flags.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/pacing.h"
#include "runtime/input/key_buffer.h"
#include "runtime/platform/platform.h"
#include "runtime/screen/frame_sync.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text_print.h"
#include "runtime/strings/runtime_string.h"

namespace {

// Reads one key and frees the temporaries; true when a key was waiting.
bool key_waiting(int32_t mark) {
    runtime_string* key = poll_key();
    return free_temporaries(mark, string_not_equal(key, shared_strings.empty_string)) != 0;
}

} // namespace

void end_statement() {
    set_write_page(display_page_handle());
    const int32_t rows = text_grid_of(pages.write_page).rows;
    set_text_region(rows, rows, text_region_passed_bounds);

    const int32_t mark = temporary_mark();
    print_string(shared_strings.empty_string, 1);
    print_string(string_from_text("Press any key to continue"), 0);
    free_temporaries(mark, 0);

    // Keys typed while the picture was drawn do not count.
    while (key_waiting(mark))
        platform::sleep_ms(0);
    frame_sync.auto_display.store(1, std::memory_order_release);
    display_flags.end_prompt_waiting.store(1, std::memory_order_release);

    do {
        platform::sleep_ms(end_prompt_poll_ms);
        if (exiting()) park_program_thread();
    } while (!key_waiting(mark));

    program_flags.stop_request.store(1, std::memory_order_release);
    park_program_thread();
}
