// The hardware-image list and the window's capabilities, shared by start-up and the
// window host.
#include "runtime/display/hardware_images.h"

handle_list* hardware_image_list = nullptr;
int32_t window_created = 0;
int32_t framebuffer_available = 0;
