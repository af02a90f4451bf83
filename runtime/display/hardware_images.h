// Hardware images: textures that hold a picture for the presentation, numbered by the
// hardware-image handle list. Start-up creates the list; the OpenGL side (runtime/gl/)
// fills it.
// Threads: the window thread alone adds, removes and looks up items.
#pragma once

#include <cstdint>

struct handle_list;

struct hardware_image {
    int32_t width, height;
    uint32_t texture;
    int32_t fill_mode; // 0 exact size, 1 padded to powers of two, 2 built with mipmaps
    int32_t texture_width, texture_height;
    int32_t filter_cache; // -1 none yet, 0 unsmoothed, 1 smoothed
    int32_t wrap_cache;   // -1 none yet, 0 clamp
};

// Created by start-up before the window thread runs; the OpenGL side sets and reads the
// flag on the window thread.
struct hardware_images_state {
    // The window thread adds and removes items (the list locks itself).
    handle_list* hardware_image_list = nullptr;
    int32_t framebuffer_available = 0; // 1 when the OpenGL driver can render to textures
};
extern hardware_images_state hardware_images;
