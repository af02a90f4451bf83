#include "app/program/chain_start.h"

#include "runtime/lifecycle/startup.h"
#include "runtime/platform/platform.h"
#include "runtime/strings/runtime_string.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t marker_length = 32;
constexpr char marker_tag[] = "(unique-tag:=/@*$+-)chain";
constexpr int32_t state_name_length = 12;

// The state file must be a plain name in the working directory: the command line is
// outside input and must not steer the deletion elsewhere.
bool plain_file_name(const std::string& name) {
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

} // namespace

void consume_chain_marker() {
    runtime_string* line = startup.command_line;
    if (!line || line->length < marker_length) return;
    const char* text = reinterpret_cast<const char*>(line->data);
    const char* marker = text + line->length - marker_length;
    if (std::memcmp(text + line->length - 4, ".tmp", 4) != 0 ||
        std::memcmp(marker, marker_tag, sizeof marker_tag - 1) != 0)
        return;
    std::string state_name(text + line->length - state_name_length, state_name_length);
    if (!plain_file_name(state_name)) return;

    std::string directory;
    if (FILE* state = std::fopen(state_name.c_str(), "rb")) {
        char buffer[4096];
        size_t n = std::fread(buffer, 1, sizeof buffer, state);
        std::fclose(state);
        directory.assign(buffer, n);
        size_t end = directory.find_first_of("\r\n");
        if (end != std::string::npos) directory.resize(end);
        std::remove(state_name.c_str());
    }
    // The directory may be gone; the program then runs on where it is.
    if (!directory.empty()) platform::change_directory(directory);

    int32_t cut = marker_length;
    if (line->length > marker_length && text[line->length - marker_length - 1] == ' ') cut += 1;
    line->length -= cut;
}
