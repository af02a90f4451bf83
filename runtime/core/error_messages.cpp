// Error texts shown by the error dialog and the critical error boxes.
#include "runtime/core/error_messages.h"

#include "runtime/core/error.h"

#include <cstdio>

namespace {

// Pairs a code with its text; both tables below are scanned linearly and the first match wins.
struct message_entry {
    uint32_t code;
    const char* text;
};

// Ordinary messages only. Codes missing here, such as 11 or 257, get "Unprintable error" from
// error_message.
constexpr message_entry message_table[] = {
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Cannot continue"},
    {18, "Function not defined"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"},
    {38, "Array not defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {258, "Invalid handle"},
    {300, "Memory region out of range"},
    {301, "Invalid size"},
    {302, "Source memory region out of range"},
    {303, "Destination memory region out of range"},
    {304, "Source and destination memory regions out of range"},
    {305, "Source memory has been freed"},
    {306, "Destination memory has been freed"},
    {307, "Memory already freed"},
    {308, "Memory has been freed"},
    {309, "Memory not initialized"},
    {310, "Source memory not initialized"},
    {311, "Destination memory not initialized"},
    {312, "Source and destination memory not initialized"},
    {313, "Source and destination memory have been freed"},
};

// Critical codes with the plain "Critical Error" caption; 257 and 502 to 518 are numbered.
constexpr message_entry plain_critical_table[] = {
    {11, "Division by zero"},
    {256, "Out of stack space"},
    {259, "Cannot find dynamic library file"},
    {260, "Sub/Function does not exist in dynamic library"},
    {261, "Sub/Function does not exist in dynamic library"},
    {262, "Function unavailable in VAPOR"},
    {263, "Paths/Filename illegal in VAPOR"},
    {270, "_GL command called outside of SUB _GL's scope"},
    {271, "END/SYSTEM called within SUB _GL's scope"},
};

} // namespace

// Used for ordinary reports, and by show_critical_error_box for codes that critical_error_lookup
// does not know.
const char* error_message(uint32_t code) {
    for (const message_entry& entry : message_table)
        if (entry.code == code) return entry.text;
    return "Unprintable error";
}

// The numbered out-of-memory range is checked before the plain critical table; only a code that
// matches neither returns false.
bool critical_error_lookup(int32_t code, critical_error_text* out) {
    // The out-of-memory codes name the allocation that failed: 257 is #1, 502 to 518 are
    // #2 to #18.
    if (code == error_memory_general ||
        (code >= error_memory_numbered_first && code <= error_memory_numbered_last)) {
        out->message = "Out of memory";
        // Code 257 gives "Critical Error #1"; code 512 gives 512 - 500 = 12, so "Critical Error
        // #12". The longest caption, "Critical Error #18", fits the 32-byte buffer.
        std::snprintf(out->caption, sizeof out->caption, "Critical Error #%d",
                      code == error_memory_general ? 1 : code - 500);
        return true;
    }
    for (const message_entry& entry : plain_critical_table) {
        // The stored codes are unsigned; comparing them as int32_t means a negative input matches
        // no entry.
        if (static_cast<int32_t>(entry.code) == code) {
            out->message = entry.text;
            std::snprintf(out->caption, sizeof out->caption, "Critical Error");
            return true;
        }
    }
    return false;
}

void build_error_report(uint32_t code, uint32_t line, error_report* out) {
    // Only 300 to 313 count as critical here; every other code, including one with no message,
    // gets the Continue? prompt.
    out->critical = code >= error_memory_block_first && code <= error_memory_block_last;
    std::snprintf(out->text, sizeof out->text, "Line:%u\n%s%s", line, error_message(code),
                  out->critical ? "" : "\nContinue?");
    std::snprintf(out->caption, sizeof out->caption, "%s%u",
                  out->critical ? "Critical Error #" : "Unhandled Error #", code);
}
