// The context's start and the drawing of a presentation plan with hardware images.
#include "runtime/gl/gl_presentation.h"

#include "runtime/core/error.h"
#include "runtime/display/hardware_images.h"
#include "runtime/gl/gl_textures.h"

// GLEW must come before every other OpenGL header.
#include <GL/glew.h>

namespace {

struct gl_presentation_state {
    int32_t software_screen_hardware_frame = 0; // texture of the shown frame
    int32_t bar_texture = 0;                    // 1 x 1 black, made on first need
};
gl_presentation_state gl_presentation;

} // namespace

void gl_startup() {
    gl_textures_startup();
    // A failing glewInit shows GLEW's own message through alert_box and start-up carries on to the
    // capability check.
    if (const GLenum error = glewInit(); error != GLEW_OK)
        alert_box(reinterpret_cast<const char*>(glewGetErrorString(error)));
    // select_window_target binds framebuffer 0 only when this flag is set, so the framebuffer call
    // is made only after the extension was reported.
    if (glewIsSupported("GL_EXT_framebuffer_object")) hardware_images.framebuffer_available = 1;
}

void carry_out(const presentation_plan& plan, const gl_window_calls& window) {
    if (plan.choice.draw == 0) return;
    const int32_t fw = plan.frame_width, fh = plan.frame_height;
    if (plan.window.reshape != 0) window.request_size(plan.window.width, plan.window.height);
    if (plan.window.full_screen != 0) window.enter_full_screen();

    const destination_rectangle& d = plan.destination;
    select_window_target(plan.window_width, plan.window_height);
    int32_t& texture = gl_presentation.software_screen_hardware_frame;
    // A new frame replaces the texture: the old image is freed first, then a new one is made from
    // plan.pixels. With no new frame, a texture of 0 (the first presentation or a failed creation)
    // is also made from the same pixels.
    if (plan.choice.is_new != 0 && texture != 0) free_hardware_img(texture);
    if (plan.choice.is_new != 0 || texture == 0)
        texture = create_hardware_image(fw, fh, plan.pixels);
    if (texture == 0) {
        alert_box("Invalid software_screen_hardware_frame!!");
    } else if (hardware_image_get(texture) == nullptr) {
        alert_box("Invalid software_screen_hardware_frame!");
    } else {
        // The whole frame is both source and destination in frame coordinates; d scales it into
        // the window. There is no blending, and smoothing follows the full-screen setting.
        draw_hardware_image(d, {0, 0, fw - 1, fh - 1}, texture, {0, 0, fw - 1, fh - 1}, false,
                            d.smooth != 0);
        submit_triangles();
    }
    if (plan.bar_count > 0) {
        // The bar texture is made once and kept across presentations; its one texel is the word 0.
        if (gl_presentation.bar_texture == 0) {
            const uint32_t black = 0;
            gl_presentation.bar_texture = create_hardware_image(1, 1, &black);
        }
        for (int32_t i = 0; i < plan.bar_count; ++i)
            draw_hardware_image(d, plan.bars[i], gl_presentation.bar_texture, {0, 0, 0, 0}, false,
                                false);
        submit_triangles();
    }
    window.swap_buffers();
}
