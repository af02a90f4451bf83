// The floor of the program's processor time at its end prompt: the same pacing with no
// work. A thread sleeps 15 ms, then 1 ms, in a loop (the display loop's pass); a thread
// polls a flag every 100 ms (the prompt's key poll); a freeglut timer posts a redisplay
// every 16 ms and the display callback draws nothing (the redisplay timer and a
// presentation with nothing new). The measuring script prints the program's idle share
// over this one's, both measured in the same X server.
#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> key_pressed{0};

void pass_loop() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void key_poll_loop() {
    while (key_pressed.load(std::memory_order_acquire) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void display() {}

void redisplay(int) {
    glutPostRedisplay();
    glutTimerFunc(16, redisplay, 0);
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow("Bare pacing");
    std::thread(pass_loop).detach();
    std::thread(key_poll_loop).detach();
    glutDisplayFunc(display);
    glutTimerFunc(16, redisplay, 0);
    glutMainLoop();
    return 0;
}
