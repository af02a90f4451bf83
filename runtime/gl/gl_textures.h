// Hardware images as OpenGL textures: made from 32-bit pixels, numbered by the hardware-image
// list that start-up creates, and their batched drawing into the window with filtered GL
// state changes.
// Threads: window thread only (its GL context is current there).
#pragma once

#include "runtime/display/hardware_images.h"
#include "runtime/display/presentation.h"

#include <cstdint>

// Forgets all cached GL state.
void gl_textures_startup();

// Uploads pixels (A<<24 | R<<16 | G<<8 | B words) now. Returns the handle, 0 when the list
// could not grow.
int32_t create_hardware_image(int32_t width, int32_t height, const uint32_t* pixels);
void free_hardware_img(int32_t handle);
hardware_image* hardware_image_get(int32_t handle);

// Makes the window the render target for a w x h client area and clears it.
void select_window_target(int32_t w, int32_t h);
// The window size changed: the projection is set up again at the next drawing.
void forget_projection();

// Queues src of the image onto frame rectangle dst, placed by d.
void draw_hardware_image(const destination_rectangle& d, pixel_rectangle dst, int32_t handle,
                         pixel_rectangle src, bool blend, bool smooth);
// Draws the queued triangles.
void submit_triangles();
