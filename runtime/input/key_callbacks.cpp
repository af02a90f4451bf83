// The window library's key reports and the window message hook, turned into key codes.
#include "runtime/display/display_loop.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/mouse_motion.h"
#include "runtime/platform/platform.h"

namespace {

enum : int { modifier_shift = 1, modifier_ctrl = 2 };

struct special_key_code {
    int32_t id; // the window library's special-key identifier
    int32_t code;
};
constexpr special_key_code special_keys[] = {
    {1, 0x3B00},
    {2, 0x3C00},
    {3, 0x3D00},
    {4, 0x3E00},
    {5, 0x3F00},
    {6, 0x4000},
    {7, 0x4100},
    {8, 0x4200},
    {9, 0x4300},
    {10, 0x4400},
    {11, 0x8500},
    {12, 0x8600},
    {100, 0x4B00},
    {101, 0x4800},
    {102, 0x4D00},
    {103, 0x5000},
    {104, 0x4900},
    {105, 0x5100},
    {106, 0x4700},
    {107, 0x4F00},
    {108, 0x5200},
    {112, key_shift_left},
    {113, key_shift_right},
    {114, key_ctrl_left},
    {115, key_ctrl_right},
    {116, key_alt_left},
    {117, key_alt_right},
};

void deliver(int32_t code, bool pressed) {
    if (pressed)
        key_down(code);
    else
        key_up(code);
}

} // namespace

void character_key(uint8_t c, bool pressed) {
    int32_t code = c;
    int modifiers = platform::window_modifiers();
    // With Ctrl the window library delivers control characters; the key stays the letter.
    if ((modifiers & modifier_ctrl) != 0) {
        if (code == 10)
            code = 13;
        else if (code >= 1 && code <= 26)
            code += (modifiers & modifier_shift) != 0 ? 64 : 96;
    }
    if (code == 127) code = 0x5300;
    deliver(code, pressed);
}

void special_key(int32_t id, bool pressed) {
    for (const special_key_code& key : special_keys) {
        if (key.id == id) {
            deliver(key.code, pressed);
            return;
        }
    }
}

int32_t window_message_hook(int32_t type, int32_t a, int32_t b) {
    switch (type) {
    case 1: // close button: a request, the window stays
        close_request.fetch_or(1, std::memory_order_acq_rel);
        return 0;
    case 2: // keys the window library does not report
        if (a != key_pause && a != key_break) return -1;
        deliver(a, b > 0);
        return 0;
    case 3:
        mouse_motion_record(a, b);
        return 0;
    default:
        return -1;
    }
}
