// A bare freeglut window of the program's size, redrawn like the program's at about 60 Hz:
// the memory and processor baseline the measuring script compares the program with. With
// --texture it also draws one 640 x 480 texture per redraw, the least a presentation of
// software frames through OpenGL does, so the GL driver compiles its texturing code too.
#include <GL/freeglut.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

GLuint texture = 0;

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
    }
    glutSwapBuffers();
}

void redisplay(int) {
    glutPostRedisplay();
    glutTimerFunc(16, redisplay, 0);
}

void make_texture() {
    const std::vector<GLuint> pixels(size_t{640} * 480, 0xff204080u);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 640, 480, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow("Bare window");
    if (argc > 1 && std::strcmp(argv[1], "--texture") == 0) make_texture();
    glutDisplayFunc(display);
    glutTimerFunc(16, redisplay, 0);
    glutMainLoop();
    return 0;
}
