// A program started as the continuation of another finds a 32-character marker at the end
// of its command line naming a state file; the marker is consumed at the start.
// Threads: the program thread, first thing.
#pragma once

// Reads the working directory from the state file, deletes the file, moves there and
// removes the marker from command_line. Does nothing on an ordinary start.
void consume_chain_marker();
