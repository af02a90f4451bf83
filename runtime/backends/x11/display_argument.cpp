// The display named on the command line, read as the window library reads it.
#include "runtime/backends/x11/x11_session.h"

#include <cstring>

const char* x11_display_argument(int argc, char** argv, bool* missing) {
    const char* name = nullptr;
    *missing = false;
    for (int i = 1; i < argc; ++i) {
        const bool display = std::strcmp(argv[i], "-display") == 0;
        if (!display && std::strcmp(argv[i], "-geometry") != 0) continue;
        if (i + 1 >= argc) {
            *missing = display;
            break;
        }
        ++i;
        if (display) name = argv[i];
    }
    return name;
}
