// The BIOS key buffer ring: 16 two-byte slots at 0x41E, head and tail offsets from 0x400;
// and the key poll of compiled code, the oldest waiting key as a temporary string.
#include "runtime/input/key_buffer.h"

#include "runtime/base/conventional_memory.h"
#include "runtime/core/error.h"
#include "runtime/input/keyboard.h"
#include "runtime/platform/platform.h"
#include "runtime/strings/runtime_string.h"

#include <atomic>

namespace {

constexpr uint8_t first_offset = 30;
constexpr uint8_t last_offset = 60;
constexpr size_t slot_base = 0x400;

// An offset poked outside the ring (the BIOS area is open to the program) is read as the
// first slot, an odd one as the slot it points into: a pair never lands outside the ring.
uint8_t ring_offset(uint8_t offset) {
    if (offset < first_offset || offset > last_offset) return first_offset;
    return static_cast<uint8_t>(offset & ~1);
}

uint8_t successor(uint8_t offset) {
    return offset >= last_offset ? first_offset : static_cast<uint8_t>(offset + 2);
}

std::atomic_ref<uint8_t> offset_at(size_t address) {
    return std::atomic_ref(conventional_memory[address]);
}

} // namespace

void key_buffer_startup() {
    std::lock_guard guard(keyboard_lock);
    offset_at(bios_key_buffer_head).store(first_offset, std::memory_order_release);
    offset_at(bios_key_buffer_tail).store(first_offset, std::memory_order_release);
}

void key_buffer_put(uint8_t character, uint8_t scan) {
    std::lock_guard guard(keyboard_lock);
    uint8_t tail = ring_offset(offset_at(bios_key_buffer_tail).load(std::memory_order_relaxed));
    uint8_t next = successor(tail);
    if (next == ring_offset(offset_at(bios_key_buffer_head).load(std::memory_order_acquire)))
        return;
    conventional_memory[slot_base + tail] = character;
    conventional_memory[slot_base + tail + 1] = scan;
    offset_at(bios_key_buffer_tail).store(next, std::memory_order_release);
}

bool key_buffer_take(uint8_t& character, uint8_t& scan) {
    uint8_t head = ring_offset(offset_at(bios_key_buffer_head).load(std::memory_order_relaxed));
    if (head == ring_offset(offset_at(bios_key_buffer_tail).load(std::memory_order_acquire)))
        return false;
    character = conventional_memory[slot_base + head];
    scan = conventional_memory[slot_base + head + 1];
    offset_at(bios_key_buffer_head).store(successor(head), std::memory_order_release);
    return true;
}

runtime_string* poll_key() {
    if (error_pending()) return string_new(0, true);
    platform::sleep_ms(0); // a tight polling loop leaves time to the window and display threads
    runtime_string* result = string_new(2, true);
    if (result == nullptr) return result;
    uint8_t character = 0;
    uint8_t scan = 0;
    if (!key_buffer_take(character, scan)) {
        result->length = 0;
        return result;
    }
    result->data[0] = character;
    result->data[1] = scan;
    // Extended keys arrive as 0 and the scan code; everything else as its character.
    result->length = character != 0 || scan == 0 ? 1 : 2;
    return result;
}
