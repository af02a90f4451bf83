// Key events from several threads at once must leave the keyboard model valid.
#include "tests/fuzz/keyboard_steps.h"

#include <thread>

namespace {

// The display loop's lock-key sync feeds key events while the window thread does; the
// program thread takes keys meanwhile.
TEST_F(keyboard_test, key_events_from_several_threads_keep_the_state_valid) {
    std::atomic<bool> stop{false};
    std::thread lock_sync([&] {
        for (int i = 0; i < 3000; ++i) {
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
    for (int i = 0; i < 3000; ++i) {
        window_message_hook(window_message_key, key_shift_left, 1);
        window_message_hook(window_message_key, 'a' + i % 26, 1);
        window_message_hook(window_message_key, 'a' + i % 26, 0);
        window_message_hook(window_message_key, key_shift_left, 0);
    }
    lock_sync.join();
    stop.store(true, std::memory_order_release);
    program.join();
    expect_valid_keyboard_state("threads");
    EXPECT_EQ(key_is_held(key_shift_left), 0);
}

} // namespace
