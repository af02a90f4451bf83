// The keyboard lock: guards the keyboard state of input/ and the key event table of events,
// which a key press reads and the program thread changes.
// Threads: taken by the window thread (key callbacks), the display-loop thread (lock-key
// sync), the program thread (key events, key traps, polling) and start-up.
#pragma once

#include <mutex>

// Recursive: key_down and key_up re-enter themselves while a key text is replayed.
extern std::recursive_mutex keyboard_lock;
