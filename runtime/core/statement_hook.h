// The statement boundary: compiled code reads hook_request after every statement
// (hook_requested) and calls statement_hook with the line number only when it is set.
// Threads: the program thread.
#pragma once

#include <cstdint>

// Holds the thread while paused, parks it when the process is ending, reports a pending
// error with line, else runs due events. Returns true when the statement just executed must
// be executed again (only a program error handler asks for that).
bool statement_hook(int32_t line);

// The hook's report of a pending error: a Yes/No box with error_line. Returns only when the
// user continues.
void show_error_dialog();
