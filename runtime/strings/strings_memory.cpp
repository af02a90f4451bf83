/*
 * Wraps the runtime allocator for the string modules and turns every exhaustion into a critical
 * error, letting a test-installed observer see the code first.
 */
#include "runtime/strings/strings_memory.h"

#include "runtime/base/allocation.h"
#include "runtime/core/error.h"
#include "runtime/testing/test_hooks.h"

#include <cstdlib>

namespace {

struct memory_state {
    void (*critical_observer)(int32_t code) = nullptr;
};
memory_state memory;

} // namespace

void* strings_malloc(size_t bytes) { return runtime_malloc(bytes); }

void* strings_calloc(size_t count, size_t size) { return runtime_calloc(count, size); }

void* strings_realloc(void* block, size_t bytes) { return runtime_realloc(block, bytes); }

void strings_release_memory(void* block) { std::free(block); }

// The observer runs before critical_error, so a test can record which code was raised.
void strings_out_of_memory(int32_t code) {
    if (memory.critical_observer) memory.critical_observer(code);
    critical_error(code);
}

void strings_test_set_critical_observer(void (*observer)(int32_t code)) {
    memory.critical_observer = observer;
}
