// Resetting a module's state struct: every field back to its default member initialiser,
// atomics and hold words included (they cannot be assigned as a whole).
// Threads: the caller must be the only one touching the struct (start-up, or a test between
// runs); never reset a struct while a lock inside it is held.
#pragma once

#include <memory>

template <class T> void reset_state(T& s) {
    std::destroy_at(&s);
    std::construct_at(&s);
}
