// Headless window host: presents frames in memory, saves the picture that stands with the
// end prompt as a PNG and then presses Enter as a user would. The display loop ends the
// process once the program has stopped.
#include "runtime/backends/headless/window_host_headless.h"
#include "runtime/backends/headless/png_writer.h"
#include "runtime/core/command_requests.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/frames.h"
#include "runtime/display/pacing.h"
#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"

#include <cstdio>
#include <mutex>
#include <string>

int32_t snapshot_step(snapshot_watch* watch) {
    bool is_new = false;
    int32_t slot = frame_take_newest(&is_new);
    uint64_t latest = frames.latest_frame_stamp.load(std::memory_order_acquire);
    switch (watch->phase) {
    case 0:
        if (display_flags.end_prompt_waiting.load(std::memory_order_acquire) != 0) {
            watch->mark = latest;
            watch->phase = 1;
        }
        return -1;
    case 1:
        // A build that started before the prompt may still be running; once latest moves
        // past the mark it has ended, and every later reservation starts after the prompt.
        // Nothing may change on the page from now on, so ask for one more frame.
        if (latest > watch->mark) {
            watch->mark = latest;
            watch->phase = 2;
            request_full_frame();
        }
        return -1;
    case 2:
        // The slot is ours to read while it is shown; its stamp is fixed until it is freed.
        if (slot >= 0 && frames.frame_store[slot].stamp > watch->mark) {
            watch->phase = 3;
            return slot;
        }
        return -1;
    default:
        return -1;
    }
}

namespace {

void press_enter() { key_tap(13); }

} // namespace

namespace headless {

int window_host_preflight(int argc, char** argv) {
    const command_request request = snapshot_request(argc, argv);
    if (request == command_request::misuse) {
        std::fprintf(stderr,
                     "mandelbrot-snapshot: expected one picture path, not \"%s%s\"\n"
                     "Try 'mandelbrot-snapshot --help'.\n",
                     argv[1], argc > 2 ? " ..." : "");
        return 2;
    }
    return answer_command_request(
        request, "Usage: mandelbrot-snapshot [FILE.png]\n"
                 "       mandelbrot-snapshot --help | --version\n"
                 "Runs the Mandelbrot program without a window and writes the finished picture\n"
                 "with its prompt to FILE.png (default mandelbrot.png), a 640 x 480 RGB image.\n"
                 "A relative path is taken from the directory the command was started in.\n");
}

void window_host_run(int argc, char** argv) {
    // A relative path names a file where the user started the program, not in the
    // executable's folder that start-up moved to.
    std::string path = argc > 1 ? argv[1] : "mandelbrot.png";
    if (!path.empty() && path[0] != '/' && !start_directory.empty())
        path = start_directory + "/" + path;
    snapshot_watch watch;
    for (;;) {
        // A presentation's pace while the picture is drawn; once the prompt waits, each
        // frame build is taken at once, so that Enter comes before the prompt's first poll.
        platform::sleep_ms(watch.phase == 0 ? redisplay_interval_ms : prompt_frame_poll_ms);
        int32_t slot = snapshot_step(&watch);
        if (slot < 0) continue;
        const software_frame& frame = frames.frame_store[slot];
        std::string error;
        if (!write_frame_png(path.c_str(), frame.pixels, frame.width, frame.height, &error)) {
            std::fprintf(stderr, "mandelbrot: cannot write the picture to %s: %s\n", path.c_str(),
                         error.c_str());
            platform::process_exit(1);
        }
        press_enter();
    }
}

} // namespace headless
