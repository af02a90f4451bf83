// The window side of start-up (window library, window, callbacks, event loop) and the
// presentation of the newest software frame, drawn by runtime/gl/.
#include "runtime/backends/x11/window_host_gl.h"

#include "runtime/backends/x11/desktop_scale_watch.h"
#include "runtime/backends/x11/event_intercept.h"
#include "runtime/backends/x11/window_manager.h"
#include "runtime/backends/x11/x11_session.h"
#include "runtime/core/command_requests.h"
#include "runtime/core/error.h"
#include "runtime/core/program_flags.h"
#include "runtime/display/pacing.h"
#include "runtime/display/presentation.h"
#include "runtime/gl/gl_presentation.h"
#include "runtime/gl/gl_textures.h"
#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The start-up text screen's frame: 80 x 25 cells of 8 x 16 pixels.
constexpr int32_t start_frame_width = 640;
constexpr int32_t start_frame_height = 400;

struct window_host_state {
    int32_t busy = 0; // display_callback is running
    // Answers to the pending size request count from this request serial on; the start
    // window's size is answered by its first reshape alone.
    uint64_t resize_mark = UINT64_MAX;
};
window_host_state host;

// Messages the event intercept caught, in the order they arrived, before anything that could
// depend on them.
void drain_window_messages() {
    intercept_drain(window_host_gl.window_message_target ? window_host_gl.window_message_target
                                                         : window_message_hook);
}

// The mouse statements that would read these are not part of this program.
void mouse_button(int, int, int, int) {}
void mouse_motion(int, int) {}
void mouse_passive_motion(int, int) {}
void mouse_wheel(int, int, int, int) {}

// The last line of a start that got no window: what is missing, and the way without one.
void report_no_window(const std::string& reason) {
    std::fprintf(stderr,
                 "mandelbrot: %s; mandelbrot-snapshot draws the picture without a display\n",
                 reason.c_str());
}

std::string display_quoted() {
    const char* name = x11_display_shown();
    return std::string("\"") + (name != nullptr ? name : "") + "\"";
}

// freeglut's fatal errors (no display, no context) end the process like an impossible
// display mode, without running exit handlers on a thread the workers still use.
void on_glut_error(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    const std::string message = text + std::strspn(text, " ");
    if (x11_session.x11_program_window.load(std::memory_order_acquire) == 0)
        report_no_window("no OpenGL window on the X display " + display_quoted() +
                         " (freeglut: " + message + ")");
    else
        std::fprintf(stderr, "mandelbrot: the window library ended the program (freeglut: %s)\n",
                     message.c_str());
    platform::process_exit(1);
}

// The window library's part of a presentation.
void request_window_size(int32_t width, int32_t height) {
    glutReshapeWindow(width, height);
    // Asked for at once, and out of the maximised state, which would keep the size.
    host.resize_mark = window_manager_request_size(width, height);
    glutPostRedisplay();
}
void enter_full_screen() { glutFullScreen(); }
void swap_buffers() { glutSwapBuffers(); }
constexpr gl_window_calls window_calls = {request_window_size, enter_full_screen, swap_buffers};

void present() {
    carry_out(plan_presentation(paused_by_key(), window_take_exposure(),
                                window_manager_answered(host.resize_mark),
                                platform::millisecond_clock()),
              window_calls);
}

} // namespace

window_host_gl_state window_host_gl;

// The whole interval is left to the window library's timer: a sleep on this thread for part
// of it would keep the pace but wake the thread twice per request.
void redisplay_timer(int) {
    drain_window_messages();
    desktop_scale_follow();
    glutPostRedisplay();
    glutTimerFunc(static_cast<unsigned>(redisplay_interval_ms), redisplay_timer, 0);
}

void reshape_callback(int width, int height) {
    // The size asked for: whatever else the window manager made of the request comes before
    // the window is drawn.
    if (width == presentation.requested_width && height == presentation.requested_height)
        window_manager_take_answers();
    note_reshape(width, height);
    forget_projection();
}

void display_callback() {
    drain_window_messages();
    if (host.busy != 0) return;
    host.busy = 1;
    present();
    host.busy = 0;
}

namespace x11 {

int window_host_preflight(int argc, char** argv) {
    const int answered = answer_command_request(
        window_program_request(argc, argv),
        "Usage: mandelbrot [ARGUMENT...]\n"
        "       mandelbrot --help | --version\n"
        "Draws the Mandelbrot set in a window. Arguments are accepted and ignored;\n"
        "--help or --version alone prints this text or the version.\n"
        "-display NAME opens the window on that X display instead of $DISPLAY.\n"
        "Keys: any key ends the program at its prompt, Pause holds it,\n"
        "Ctrl+Break stops it, Alt+Enter cycles windowed and full-screen views.\n"
        "The window shows the 640x480 picture at the desktop's scale, each pixel a block:\n"
        "GDK_SCALE, else the XSETTINGS Gdk/WindowScalingFactor, else Xft.dpi / 96,\n"
        "rounded to a whole number, and no larger than fits the screen. GDK_SCALE=1\n"
        "keeps the window at 640x480.\n"
        "Without a display, mandelbrot-snapshot writes the picture to a PNG file.\n");
    if (answered >= 0) return answered;
    bool name_missing = false;
    x11_session.display_name = x11_display_argument(argc, argv, &name_missing);
    if (name_missing) {
        std::fputs("mandelbrot: -display is not followed by a display name\n", stderr);
        return 1;
    }
    std::string reason;
    if (!display_available(&reason)) {
        report_no_window(reason);
        return 1;
    }
    return -1;
}

void window_host_run(int argc, char** argv) {
    // Several threads use Xlib: its locking must be on before the first connection.
    x11_threads_init();
    glutInitErrorFunc(on_glut_error);
    // The scale sizes the first window; it is read on the display the window opens on.
    desktop_scale_read_at_start();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    start_window(start_frame_width, start_frame_height);
    glutInitWindowSize(presentation.window_width, presentation.window_height);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) {
        report_no_window("the X display " + display_quoted() +
                         " has no double-buffered RGBA OpenGL visual with a depth buffer");
        platform::process_exit(1);
    }
    glutCreateWindow("Untitled");
    // The close button must not destroy the window: the hook turns it into a request.
    const Window window = glXGetCurrentDrawable();
    x11_session.x11_program_window.store(window, std::memory_order_release);
    intercept_install(glXGetCurrentDisplay(), window);
    window_manager_watch(glXGetCurrentDisplay(), window);
    desktop_scale_watch(glXGetCurrentDisplay());
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);

    gl_startup();

    glutDisplayFunc(display_callback);
    glutTimerFunc(8, redisplay_timer, 0);
    glutMouseFunc(mouse_button);
    glutMotionFunc(mouse_motion);
    glutPassiveMotionFunc(mouse_passive_motion);
    glutReshapeFunc(reshape_callback);
    glutMouseWheelFunc(mouse_wheel);
    glutMainLoop();
    platform::process_exit(0);
}

} // namespace x11
