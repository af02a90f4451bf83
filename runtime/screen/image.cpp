// Current pages and page table; the image table comes with the screen model.
#include "runtime/screen/image.h"

int32_t write_page_index = 0;
image_record* write_page = nullptr;
int32_t source_page_index = 0;
image_record* source_page = nullptr;
int32_t display_page_index = 0;
image_record* display_page = nullptr;
int32_t* page_table = nullptr;
int32_t page_count = 0;
