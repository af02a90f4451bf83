// Texts of runtime errors: the message table, the critical codes of raise_error and the
// report that the statement hook shows for a pending error.
// Threads: constant data and pure functions; any thread.
#pragma once

#include <cstdint>

// Message for an error code; "Unprintable error" for codes without one.
const char* error_message(uint32_t code);

// Message and caption of a code that raise_error does not record but ends the process with.
struct critical_error_text {
    const char* message = nullptr;
    char caption[32] = {};
};
// False (and out untouched) when raise_error records the code as an ordinary error.
bool critical_error_lookup(int32_t code, critical_error_text* out);

// Dialog text and caption for a pending error shown after a line. The memory-block errors
// 300 to 313 are critical: OK only, and the process ends.
struct error_report {
    char text[256] = {};
    char caption[256] = {};
    bool critical = false;
};
void build_error_report(uint32_t code, uint32_t line, error_report* out);
