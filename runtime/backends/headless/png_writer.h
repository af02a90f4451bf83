// PNG output of the headless backend: a frame of 0xAARRGGBB words as an 8-bit RGB image.
// Threads: any; no shared state.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height words, rows from the top, to path. False with a reason in *error
// when the image cannot be converted or the file cannot be written.
bool write_frame_png(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
                     std::string* error);
