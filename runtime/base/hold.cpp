// The hold protocol on one atomic word, with C++20 wait and notify instead of polling.
#include "runtime/base/hold.h"

namespace {

// Moves the word to state unless the hold is abandoned, which stays for good.
void move_unless_abandoned(hold_word& hold, int32_t state) {
    int32_t seen = hold.state.load();
    while (seen != hold_abandoned && !hold.state.compare_exchange_weak(seen, state)) {
    }
}

} // namespace

void hold_request(hold_word& hold) { move_unless_abandoned(hold, hold_requested); }

bool hold_request_if_idle(hold_word& hold) {
    int32_t idle = hold_idle;
    return hold.state.compare_exchange_strong(idle, hold_requested);
}

hold_wait_result hold_wait_for_grant(hold_word& hold, const std::atomic<int32_t>* worker_running) {
    for (;;) {
        const int32_t seen = hold.state.load();
        if (seen == hold_granted) return hold_wait_result::granted;
        if (seen == hold_abandoned) return hold_wait_result::abandoned;
        if (worker_running && worker_running->load() == 0) return hold_wait_result::no_worker;
        // Any change of the word wakes the wait: the grant, the abandon, or a release.
        hold.state.wait(seen);
    }
}

void hold_release(hold_word& hold) {
    move_unless_abandoned(hold, hold_idle);
    hold.state.notify_all();
}

bool hold_grant(hold_word& hold) {
    int32_t requested = hold_requested;
    if (!hold.state.compare_exchange_strong(requested, hold_granted)) return false;
    hold.state.notify_all();
    return true;
}

void hold_abandon(hold_word& hold) {
    hold.state.store(hold_abandoned);
    hold.state.notify_all();
}
