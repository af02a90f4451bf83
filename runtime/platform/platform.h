// The operating-system services the runtime uses, behind one small interface.
// Two backends implement it: x11/ (the real desktop) and headless/ (tests, snapshots).
// Every function here may be called from any thread unless noted.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Message box buttons and styles, and the answers it gives back.
enum : uint32_t {
    box_ok = 0x0,
    box_yes_no = 0x4,
    box_system_modal = 0x1000,
};
enum : int {
    answer_failed = 0,
    answer_ok = 1,
    answer_yes = 6,
    answer_no = 7,
};

// Modal box with caption, text (lines split at '\n') and buttons; blocks the calling thread.
// Escape and the close button answer an OK box with OK and do nothing in a Yes/No box,
// which has no Cancel. A box that cannot be shown, or is destroyed by someone else,
// answers answer_failed.
int message_box(const char* text, const char* caption, uint32_t style);

// Sleeps; 0 ms yields the processor.
void sleep_ms(uint32_t ms);

// Gives the calling thread normal scheduling priority.
void set_normal_priority();

// Names the calling thread for top -H and debuggers (at most 15 characters).
void name_thread(const char* name);

// Full path of the running executable, empty when it cannot be read.
std::string executable_path();

// Opens a connection to the display and closes it again; false, with the reason, when none
// can be opened or the server does not answer in time. The headless backend needs none.
bool display_available(std::string* reason);

// Keys whose state the runtime reads from the system.
enum class system_key {
    shift_left,
    shift_right,
    control_left,
    control_right,
    alt_left,
    alt_right,
    scroll_lock,
    caps_lock,
    num_lock,
};
// Bit 0: the key's toggle is on; bit 15: the key is down now.
int key_state(system_key key);
enum : int { key_toggled = 0x1, key_down = 0x8000 };
// Whether a lock key's toggle is on (false for other keys), as the system last reported it:
// cheap enough to ask many times a second, it never waits for the system.
bool lock_toggled(system_key key);

// Modifiers the window library reports inside a key callback: 1 Shift, 2 Ctrl, 4 Alt.
int window_modifiers();

// Ends the process with the given status. Safe from any thread, also while the window
// library's event loop runs on the main thread: output is flushed, no exit handlers run.
[[noreturn]] void process_exit(int code);

} // namespace platform
