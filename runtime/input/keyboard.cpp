// Placeholder until keyboard translation lands.
#include "runtime/input/keyboard.h"

std::recursive_mutex keyboard_lock;
std::atomic<int32_t> key_pressed{0};

void character_key(uint8_t, bool) {}
void special_key(int32_t, bool) {}
int32_t window_message_hook(int32_t, int32_t, int32_t) { return -1; }
void key_down(int32_t) {}
void key_up(int32_t) {}
int32_t key_is_held(int32_t) { return 0; }
void hold_key(int32_t) {}
void release_held_key(int32_t) {}
void update_keyboard_flags() {}
