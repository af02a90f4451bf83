// The hardware-image list's home in the display layer.
#include "runtime/display/hardware_images.h"

hardware_images_state hardware_images;
