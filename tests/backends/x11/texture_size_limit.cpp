// A stand-in for a driver with a small maximum texture size, which Mesa cannot be told to
// have: the probe's own glTexImage2D, found before libGL's by the program's texture upload
// and by libGLU alike, hands a texture over the limit to the real driver with a size the
// driver refuses, so the real driver reports the real error. Proxy textures over the limit
// come back empty, as the driver answers a proxy it cannot hold.
#include "tests/backends/x11/texture_size_limit.h"

#include <GL/gl.h>
#include <dlfcn.h>

namespace {

using tex_image_2d = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                              const void*);

tex_image_2d real_tex_image_2d() {
    static const auto real = reinterpret_cast<tex_image_2d>(dlsym(RTLD_NEXT, "glTexImage2D"));
    return real;
}

} // namespace

int texture_size_limit = -1;

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels) {
    if (texture_size_limit >= 0 && (width > texture_size_limit || height > texture_size_limit)) {
        constexpr GLsizei beyond_any_driver = 1 << 20;
        width = target == GL_PROXY_TEXTURE_2D ? beyond_any_driver : -1;
    }
    real_tex_image_2d()(target, level, internal_format, width, height, border, format, type,
                        pixels);
}
