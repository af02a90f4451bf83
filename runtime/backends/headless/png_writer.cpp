// PNG output through libpng's simplified interface, which reports errors by return value
// (no longjmp through our frames).
#include "runtime/backends/headless/png_writer.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

bool write_frame_png(const char* path, const uint32_t* pixels, int32_t width, int32_t height,
                     std::string* error) {
    // error must not be null. The bound keeps the three-byte buffer within INT32_MAX: 640 x 480
    // gives 307200 pixels and 921600 bytes.
    if (!pixels || width < 1 || height < 1 || int64_t{width} * height > INT32_MAX / 3) {
        *error = "no frame to write";
        return false;
    }
    size_t count = size_t(width) * size_t(height);
    uint8_t* rgb = static_cast<uint8_t*>(std::malloc(count * 3));
    if (!rgb) {
        *error = "out of memory";
        return false;
    }
    // Alpha is dropped, so a word 0xff204080 becomes the bytes 0x20, 0x40 and 0x80.
    for (size_t i = 0; i < count; ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image;
    // The simplified interface needs a zeroed image before the version is set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are packed at three bytes a pixel.
    int written = png_image_write_to_file(&image, path, 0, rgb, 0, nullptr);
    std::free(rgb);
    if (!written) {
        *error = image.message[0] ? image.message : "libpng failed";
        // The message is copied into *error before this frees what libpng still holds.
        png_image_free(&image);
        return false;
    }
    return true;
}
