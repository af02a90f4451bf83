// A bare freeglut window of the program's size, redrawn like the program's at about 60 Hz:
// the memory and processor baseline the measuring script compares the program with.
#include <GL/freeglut.h>

namespace {

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void redisplay(int) {
    glutPostRedisplay();
    glutTimerFunc(16, redisplay, 0);
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow("Bare window");
    glutDisplayFunc(display);
    glutTimerFunc(16, redisplay, 0);
    glutMainLoop();
    return 0;
}
