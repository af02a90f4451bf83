// Textures of hardware images and the triangle batch that draws them. State changes go
// through caches so that a redraw of the same frame issues almost no GL calls.
#include "runtime/gl/gl_textures.h"

#include "runtime/core/error.h"
#include "runtime/core/handle_list.h"
#include "runtime/gl/texture_padding.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <vector>

namespace {

// Mirrors of GL state so that repeated calls skip GL. positions and texture_coordinates batch
// triangles until submit_triangles, which every state change calls first so that batched triangles
// are drawn with the state they were added under.
struct gl_state {
    int32_t target_width = 0; // window client size of the current drawing
    int32_t target_height = 0;
    int32_t projection_ready = 0; // the 2D set-up is made for the target size
    int32_t texture_known = 0;    // bound_texture is what GL has bound
    GLuint bound_texture = 0;
    int32_t blend = -1; // -1 unknown, 0 off, 1 on
    std::vector<GLint> positions;
    std::vector<GLfloat> texture_coordinates;
    std::vector<uint32_t> scratch; // padded upload buffer, kept and grown
};
gl_state gl;

// Drains earlier errors, at most 32 reads, so that the glGetError after an upload reports only
// that upload.
void clear_gl_errors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Each 32-bit pixel word is read as BGRA bytes; null pixels allocate the texture without content.
void upload(GLsizei w, GLsizei h, const void* pixels) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

// The window as the render target with the 2D projection: pixel coordinates from the
// top-left corner, y downwards, plain textured drawing.
void enter_2d_mode() {
    if (gl.projection_ready != 0) return;
    // Batched triangles must be drawn under the old projection before the matrices change.
    submit_triangles();
    const auto w = static_cast<GLdouble>(gl.target_width);
    const auto h = static_cast<GLdouble>(gl.target_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glOrtho puts y = 0 at the bottom. The scale and translate below flip it: a vertex (x, y)
    // becomes (x, h - y), so y = 0 lands at the top and y = h at the bottom.
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<GLfloat>(-h), 0);
    glViewport(0, 0, gl.target_width, gl.target_height);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_DEPTH_TEST);
    // With GL_ALWAYS the alpha test passes every fragment.
    glAlphaFunc(GL_ALWAYS, 0);
    glDisable(GL_CULL_FACE);
    gl.projection_ready = 1;
}

void bind_texture(GLuint texture) {
    // texture_known is 0 after a creation or a free bound or deleted outside this cache, which
    // forces a real bind.
    if (gl.texture_known != 0 && gl.bound_texture == texture) return;
    submit_triangles();
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.bound_texture = texture;
    gl.texture_known = 1;
}

void apply_image_state(hardware_image& image, bool blend, bool smooth) {
    const int32_t filter = smooth ? 1 : 0;
    if (image.filter_cache != filter) {
        submit_triangles();
        // A mipmapped image (fill_mode 2) is always filtered linearly; filter_cache still records
        // only the smooth request.
        const GLint mode = smooth || image.fill_mode == 2 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
        image.filter_cache = filter;
    }
    const int32_t blending = blend ? 1 : 0;
    if (gl.blend != blending) {
        submit_triangles();
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        gl.blend = blending;
    }
    // Set once per image: clamping keeps smoothing at an edge from sampling the opposite edge.
    if (image.wrap_cache != 0) {
        submit_triangles();
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        image.wrap_cache = 0;
    }
}

} // namespace

// Run from gl_startup with a fresh context, so every cache is reset to unknown; scratch is kept.
void gl_textures_startup() {
    gl.target_width = gl.target_height = 0;
    gl.projection_ready = 0;
    gl.texture_known = 0;
    gl.blend = -1;
    gl.positions.clear();
    gl.texture_coordinates.clear();
}

hardware_image* hardware_image_get(int32_t handle) {
    return static_cast<hardware_image*>(list_get(hardware_images.hardware_image_list, handle));
}

// Returns the list handle, or 0 when the list yields no item. Exact size is tried first; on a GL
// error a power-of-two padded copy is used (640 x 400 becomes 1024 x 512, and texture_width lets
// the quad sample only the frame's part); then GLU mipmaps.
int32_t create_hardware_image(int32_t width, int32_t height, const uint32_t* pixels) {
    const int32_t handle = list_add(hardware_images.hardware_image_list);
    hardware_image* image = hardware_image_get(handle);
    if (image == nullptr) return 0;
    submit_triangles();
    *image = hardware_image{width, height, 0, 0, width, height, -1, -1};
    glGenTextures(1, &image->texture);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    clear_gl_errors();
    upload(width, height, pixels);
    if (glGetError() != GL_NO_ERROR) {
        // Implementations without non-power-of-two textures take a padded copy.
        const int32_t tw = next_power_of_two(width);
        const int32_t th = next_power_of_two(height);
        const size_t words = static_cast<size_t>(tw) * static_cast<size_t>(th);
        if (gl.scratch.size() < words) gl.scratch.resize(words);
        // pad_pixels repeats the last column and row into the padding, so smoothing at the frame's
        // edge blends only frame pixels.
        if (pixels != nullptr) pad_pixels(pixels, width, height, gl.scratch.data(), tw, th);
        clear_gl_errors();
        upload(tw, th, pixels != nullptr ? gl.scratch.data() : nullptr);
        image->fill_mode = 1;
        image->texture_width = tw;
        image->texture_height = th;
        if (glGetError() != GL_NO_ERROR) {
            clear_gl_errors();
            // GLU rescales the image itself, so texture_width stays the frame's width and the
            // coordinates span the whole texture.
            const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_BGRA,
                                                  GL_UNSIGNED_BYTE, pixels);
            // GLU can fail before any GL call (out of memory), leaving no GL error: then its
            // own error number is shown.
            const GLenum error = glGetError();
            if (error != GL_NO_ERROR || built != 0) {
                alert_box("gluBuild2DMipmaps failed");
                alert_number_box(static_cast<int32_t>(error != GL_NO_ERROR ? error : built));
            }
            image->fill_mode = 2;
            image->texture_width = width;
            image->texture_height = height;
        }
    }
    gl.texture_known = 0;
    return handle;
}

void free_hardware_img(int32_t handle) {
    hardware_image* image = hardware_image_get(handle);
    if (image == nullptr) {
        alert_box("free_hardware_img: image does not exist");
        return;
    }
    submit_triangles();
    // GL unbinds a deleted texture, so the bound-texture cache can no longer be trusted.
    if (gl.bound_texture == image->texture) gl.texture_known = 0;
    glDeleteTextures(1, &image->texture);
    list_remove(hardware_images.hardware_image_list, handle);
}

void select_window_target(int32_t w, int32_t h) {
    submit_triangles();
    // Framebuffer 0 puts drawing back on the window after any render to a texture.
    if (hardware_images.framebuffer_available != 0) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (w != gl.target_width || h != gl.target_height) {
        gl.target_width = w;
        gl.target_height = h;
        gl.projection_ready = 0;
    }
    // Both buffers are cleared whenever a presentation selects the window.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void forget_projection() { gl.projection_ready = 0; }

void draw_hardware_image(const destination_rectangle& d, pixel_rectangle dst, int32_t handle,
                         pixel_rectangle src, bool blend, bool smooth) {
    hardware_image* image = hardware_image_get(handle);
    if (image == nullptr) return;
    enter_2d_mode();
    bind_texture(image->texture);
    apply_image_state(*image, blend, smooth);
    const textured_quad q =
        make_textured_quad(d, dst, src, image->texture_width, image->texture_height);
    // The quad only joins the batch; it is drawn at the next submit_triangles.
    gl.positions.insert(gl.positions.end(), std::begin(q.positions), std::end(q.positions));
    gl.texture_coordinates.insert(gl.texture_coordinates.end(), std::begin(q.texture_coordinates),
                                  std::end(q.texture_coordinates));
}

void submit_triangles() {
    if (gl.positions.empty()) return;
    // The stride of 8 bytes is two GLint or two GLfloat per vertex; each quad adds 6 vertices, 12
    // values.
    glVertexPointer(2, GL_INT, 8, gl.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 8, gl.texture_coordinates.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(gl.positions.size() / 2));
    gl.positions.clear();
    gl.texture_coordinates.clear();
}
