// A stand-in for a GLU that fails before it reaches GL, as it does when it runs out of
// memory for its scaled copies: real GLU cannot be made to fail so without starving the
// whole process. The probe's own gluBuild2DMipmaps takes the place of libGLU's in the
// program's texture upload; unless told to fail it hands the call to the real one.
#include "tests/backends/x11/mipmap_failure.h"

#include <GL/glu.h>
#include <dlfcn.h>

namespace {

using build_2d_mipmaps = GLint (*)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);

// With its one function defined here, the probe needs nothing of libGLU at link time, so
// the linker leaves it out: it is opened here.
build_2d_mipmaps real_build_2d_mipmaps() {
    static const auto real = reinterpret_cast<build_2d_mipmaps>(
        dlsym(dlopen("libGLU.so.1", RTLD_NOW | RTLD_GLOBAL), "gluBuild2DMipmaps"));
    return real;
}

} // namespace

bool mipmap_failure = false;

extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint internal_format, GLsizei width,
                                   GLsizei height, GLenum format, GLenum type, const void* data) {
    if (mipmap_failure) return GLU_OUT_OF_MEMORY;
    return real_build_2d_mipmaps()(target, internal_format, width, height, format, type, data);
}
