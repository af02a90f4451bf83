// The key-hit queue, the keyboard port queue and the swallowed releases.
#include "runtime/input/keyboard_state.h"

#include <cstring>

// A ring buffer in which read equal to write means empty, so it holds at most key_hit_queue_size -
// 1 entries. When the slot after write is the read slot, read moves two ahead and the oldest entry
// is dropped. For example, with read at 3 and write at 2, the new entry goes to 2, write becomes 3
// and read becomes 4.
void key_hit_queue_append(int32_t code, int32_t keypad) {
    uint32_t write = keyboard.key_hit_queue.write % key_hit_queue_size;
    uint32_t next = (write + 1) % key_hit_queue_size;
    if (next == keyboard.key_hit_queue.read % key_hit_queue_size)
        keyboard.key_hit_queue.read = (next + 1) % key_hit_queue_size; // the oldest event is lost
    keyboard.key_hit_queue.entries[write] = {code, keypad};
    keyboard.key_hit_queue.write = next;
}

// The queue keeps arrival order. When it is full, the bytes shift down by one, so the oldest byte
// is lost and the new one goes last.
void key_port_queue_push(uint8_t byte) {
    int32_t count = keyboard.key_port_queue.count;
    if (count > 0 && keyboard.key_port_queue.bytes[count - 1] == byte)
        return; // a held key's repeats reach the port once
    if (count >= key_port_queue_size) {
        std::memmove(keyboard.key_port_queue.bytes, keyboard.key_port_queue.bytes + 1,
                     key_port_queue_size - 1);
        count = key_port_queue_size - 1;
    }
    keyboard.key_port_queue.bytes[count] = byte;
    keyboard.key_port_queue.count = count + 1;
}

// Slots up to last_used that hold 0 are free and get reused first. When every slot is taken and
// last_used is at the end, the code is not recorded, and its release will not be swallowed.
void trapped_releases_record(int32_t code) {
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i) {
        if (keyboard.trapped_releases.codes[i] == 0) {
            keyboard.trapped_releases.codes[i] = code;
            return;
        }
    }
    if (keyboard.trapped_releases.last_used < trapped_releases_size - 1) {
        keyboard.trapped_releases.last_used += 1;
        keyboard.trapped_releases.codes[keyboard.trapped_releases.last_used] = code;
    }
}

// Clears only the first matching slot, so a code recorded twice swallows two releases. last_used
// never shrinks here.
bool trapped_releases_take(int32_t code) {
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i) {
        if (keyboard.trapped_releases.codes[i] == code) {
            keyboard.trapped_releases.codes[i] = 0;
            return true;
        }
    }
    return false;
}
