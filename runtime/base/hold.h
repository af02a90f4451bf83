// The hold: how the program thread keeps a worker thread off data it is about to change.
// The program thread requests the hold and waits; the worker grants it at a point where it
// touches none of that data and stays off until the program thread releases it. Two holds
// use it: a screen change against the frame builder, and the timer table against the timer
// thread.
// Threads: request, wait and release on the program thread; grant on the worker; abandon
// on the thread that ends the process. Every access is sequentially consistent, so that a
// requester and a worker starting at the same moment always see each other.
#pragma once

#include <atomic>
#include <cstdint>

enum : int32_t {
    hold_idle = 0,
    hold_requested = 1,
    hold_granted = 2,
    hold_abandoned = 3, // the process is ending: no grant will come
};

struct hold_word {
    std::atomic<int32_t> state{hold_idle};
};

// Requests the hold, whatever state it is in (an abandoned hold stays abandoned).
void hold_request(hold_word& hold);
// Requests the hold only when it is idle; answers whether it did.
bool hold_request_if_idle(hold_word& hold);

enum class hold_wait_result { granted, no_worker, abandoned };
// Blocks until the worker grants the hold. Answers no_worker at once when worker_running is
// given and reads 0 (nobody could grant), abandoned when the process is ending.
hold_wait_result hold_wait_for_grant(hold_word& hold, const std::atomic<int32_t>* worker_running);
// Ends the hold: the worker may touch the data again (an abandoned hold stays abandoned).
void hold_release(hold_word& hold);

// Worker side: grants a requested hold and wakes the requester; answers whether it did.
bool hold_grant(hold_word& hold);
// Whether the worker must stay off the data (a hold is requested or granted).
inline bool hold_active(const hold_word& hold) { return hold.state.load() != hold_idle; }
inline bool hold_is_requested(const hold_word& hold) { return hold.state.load() == hold_requested; }

// Start-up and tests: idle, even after an abandon.
inline void hold_reset(hold_word& hold) { hold.state.store(hold_idle); }

// Process end: no grant will come any more; a waiting requester wakes and sees it, and so
// does every later one.
void hold_abandon(hold_word& hold);
