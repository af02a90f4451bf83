// The keyboard lock: guards the keyboard state of input/ and the key event table of events,
// which a key press reads and the program thread changes.
// Threads: taken by the window thread (key_down, key_up), the display-loop thread (lock-key
// sync), the program thread (event dispatch, key traps) and start-up. Polling the key
// buffer takes no lock (key_buffer.h).
#pragma once

#include <mutex>

// Recursive: key_down and key_up re-enter themselves while a key text is replayed.
extern std::recursive_mutex keyboard_lock;
