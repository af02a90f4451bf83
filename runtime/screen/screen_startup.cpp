// Placeholder until the screen model lands.
#include "runtime/screen/image.h"

void screen_startup() {}
