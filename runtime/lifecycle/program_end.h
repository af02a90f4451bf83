// The end of the program: the prompt on the bottom row of the visible screen, the key
// wait, then the stop request. The display loop ends the process.
// Threads: program thread.
#pragma once

[[noreturn]] void end_statement();
