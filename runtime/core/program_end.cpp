// Minimal program end; the prompt and key wait come with text printing and the key buffer.
#include "runtime/core/program_end.h"

#include "runtime/core/hook.h"

void end_statement() {
    stop_request.store(1, std::memory_order_release);
    park_program_thread();
}
