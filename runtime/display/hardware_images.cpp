// The hardware-image list and the window's capabilities, shared by start-up and the
// window host.
#include "runtime/display/hardware_images.h"

hardware_images_state hardware_images;
