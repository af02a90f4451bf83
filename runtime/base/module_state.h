// Resetting a module's state struct to its start values: the struct is destroyed and built
// again, so every field (atomics and hold words included) takes its default member
// initialiser. Start-up and tests use it.
// Threads: the caller must be the only thread touching the struct meanwhile (construction
// writes the atomics plainly), and must not hold a lock the struct contains.
#pragma once

#include <memory>

template <class T> void reset_state(T& s) {
    std::destroy_at(&s);
    std::construct_at(&s);
}
