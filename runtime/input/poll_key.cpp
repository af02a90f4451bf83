// The key poll of compiled code: the oldest waiting key as a temporary string.
#include "runtime/core/error.h"
#include "runtime/input/key_buffer.h"
#include "runtime/platform/platform.h"
#include "runtime/strings/runtime_string.h"

runtime_string* poll_key() {
    if (error_pending()) return string_new(0, true);
    platform::sleep_ms(0); // a tight polling loop leaves time to the window and display threads
    runtime_string* result = string_new(2, true);
    if (result == nullptr) return result;
    uint8_t character = 0;
    uint8_t scan = 0;
    if (!key_buffer_take(character, scan)) {
        result->length = 0;
        return result;
    }
    result->data[0] = character;
    result->data[1] = scan;
    // Extended keys arrive as 0 and the scan code; everything else as its character.
    result->length = character != 0 || scan == 0 ? 1 : 2;
    return result;
}
