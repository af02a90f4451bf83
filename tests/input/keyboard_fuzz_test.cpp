// Random key codes, bytes and window messages must leave the keyboard model valid.
#include "runtime/strings/runtime_string.h"
#include "tests/input/keyboard_fixture.h"

#include <climits>
#include <random>
#include <thread>

namespace {

// Takes keyboard_lock so that no other thread changes the model while it is read. A failed ASSERT
// returns only from this helper, so callers must check HasFatalFailure themselves. The BIOS buffer
// head and tail must be even offsets from 30 to 60 with a zero high byte, and status byte 2 must
// have none of the bits in 0xEC set.
void expect_valid_state(const char* after) {
    std::lock_guard guard(keyboard_lock);
    ASSERT_GE(held_keys.count, 0) << after;
    ASSERT_LE(held_keys.count, held_keys_capacity) << after;
    std::vector<int32_t> codes(held_keys.codes, held_keys.codes + held_keys.count);
    // After sorting, any duplicate held code sits next to its twin, which adjacent_find finds.
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end())
        << "duplicate held key " << after;
    ASSERT_LT(key_hit_queue.write, key_hit_queue_size) << after;
    ASSERT_LT(key_hit_queue.read, key_hit_queue_size) << after;
    ASSERT_GE(key_port_queue.count, 0) << after;
    ASSERT_LE(key_port_queue.count, key_port_queue_size) << after;
    ASSERT_GE(trapped_releases.last_used, -1) << after;
    ASSERT_LT(trapped_releases.last_used, trapped_releases_size) << after;
    ASSERT_FALSE(macro_replaying) << after;
    for (size_t address : {bios_key_buffer_head, bios_key_buffer_tail}) {
        uint8_t offset = conventional_memory[address];
        ASSERT_EQ(offset % 2, 0) << after;
        ASSERT_GE(offset, 30) << after;
        ASSERT_LE(offset, 60) << after;
        ASSERT_EQ(conventional_memory[address + 1], 0) << after;
    }
    ASSERT_EQ(conventional_memory[bios_keyboard_flags_2] & 0xEC, 0x00) << after;
}

// Picks one of eight kinds of code. These are any 32-bit value, one byte, 16 bits, codes around
// both keypad ranges of key_row_index, high bytes 32 to 127 times 256, fixed range edges, or a
// modifier key.
int32_t interesting_code(std::mt19937& random) {
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX);
    switch (random() % 8) {
    case 0:
        return any(random);
    case 1:
        return static_cast<int32_t>(random() % 256);
    case 2:
        return static_cast<int32_t>(random() % 65536);
    case 3:
        // These bands straddle the keypad codes from 100256 to 100271 and from 200000 to 200010,
        // so codes just outside them are drawn too.
        return 100000 + static_cast<int32_t>(random() % 400);
    case 4:
        return 200000 + static_cast<int32_t>(random() % 20);
    case 5:
        return static_cast<int32_t>(random() % 96 + 32) * 256;
    case 6: {
        const int32_t edges[] = {0,   -1,     INT_MIN, INT_MAX, 65535,  65536, 255,
                                 256, 100255, 100272,  199999,  200010, 200014};
        return edges[random() % std::size(edges)];
    }
    default: {
        const int32_t modifiers[] = {
            key_shift_left, key_shift_right, key_ctrl_left, key_ctrl_right,  key_alt_left,
            key_alt_right,  key_num_lock,    key_caps_lock, key_scroll_lock, 0x5200};
        return modifiers[random() % std::size(modifiers)];
    }
    }
}

// The fixed seed makes a failing step sequence repeat run after run. Of the 16 actions, 5 press a
// key, 4 release one, 2 type a character with random window modifiers, 2 send a special key from
// -2 to 127, 1 sends a random window message, and 2 take a pair from the key buffer.
TEST_F(keyboard_test, random_input_keeps_the_state_valid) {
    std::vector<uint8_t> text_bytes = {'h', 0, 200, 13, 'i'};
    runtime_string text{};
    text.data = text_bytes.data();
    text.length = static_cast<int32_t>(text_bytes.size());
    // The records installed here give the random keys a key text with zero, high and Enter bytes
    // to replay, a trap by code and alternative, and a user trap that needs Ctrl.
    key_event_table[1].key_code = 0x3B00;
    key_event_table[1].key_text = &text;
    key_event_table[2] = {
        .handler_id = 3, .state = 1, .key_code = 0x4800, .alternative_key_code = 100264};
    key_event_table[3] = {.handler_id = 3, .state = 2, .user_scan_code = 30, .user_shift_flags = 4};

    std::mt19937 random(20240607);
    for (int step = 0; step < 12000; ++step) {
        uint32_t action = random() % 16;
        if (action < 5) {
            key_down(interesting_code(random));
        } else if (action < 9) {
            key_up(interesting_code(random));
        } else if (action < 11) {
            headless::set_window_modifiers(static_cast<int>(random() % 8));
            character_key(static_cast<uint8_t>(random()), random() % 2 == 0);
        } else if (action < 13) {
            special_key(static_cast<int32_t>(random() % 130) - 2, random() % 2 == 0);
        } else if (action < 14) {
            int32_t type = static_cast<int32_t>(random() % 5);
            int32_t a = random() % 2 == 0 ? (random() % 2 == 0 ? key_pause : key_break)
                                          : interesting_code(random);
            window_message_hook(type, a, static_cast<int32_t>(random() % 3) - 1);
        } else {
            uint8_t character = 0;
            uint8_t scan = 0;
            key_buffer_take(character, scan);
        }
        if (step % 500 == 499) { // as when the window loses the focus: every held key comes up
            // The loop ends only because every key_up of a held code removes it from held_keys.
            while (held_keys.count > 0)
                key_up(held_keys.codes[held_keys.count - 1]);
        }
        expect_valid_state("a random event");
        // Stops at the first broken step so that the message names where the model went wrong.
        if (HasFatalFailure()) return;
    }
}

// The display loop's lock-key sync feeds key events while the window thread's callbacks
// do; the program thread takes keys meanwhile.
TEST_F(keyboard_test, key_events_from_several_threads_keep_the_state_valid) {
    // The program thread runs until stop is set. stop is set only after lock_sync has joined, so
    // keys are taken for the whole time the other two threads feed events.
    std::atomic<bool> stop{false};
    std::thread lock_sync([&] {
        for (int i = 0; i < 3000; ++i) {
            // Pressing a held lock key releases it and pressing an unheld one holds it, so the two
            // keys flip on each pass.
            for (int32_t lock : {key_caps_lock, key_num_lock}) {
                if (key_is_held(lock))
                    key_up(lock);
                else
                    key_down(lock);
            }
            toggle_held_key(key_scroll_lock_on);
            update_keyboard_flags();
        }
    });
    std::thread program([&] {
        while (!stop.load(std::memory_order_acquire)) {
            uint8_t character = 0;
            uint8_t scan = 0;
            key_buffer_take(character, scan);
        }
    });
    // Each letter is typed between a press and a release of special key 112. The last check
    // therefore expects key_shift_left to be up once the pairs are done.
    for (int i = 0; i < 3000; ++i) {
        special_key(112, true);
        character_key(static_cast<uint8_t>('a' + i % 26), true);
        character_key(static_cast<uint8_t>('a' + i % 26), false);
        special_key(112, false);
    }
    lock_sync.join();
    stop.store(true, std::memory_order_release);
    program.join();
    expect_valid_state("threads");
    EXPECT_EQ(key_is_held(key_shift_left), 0);
}

} // namespace
