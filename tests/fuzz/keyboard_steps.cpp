/*
 * Drives the keyboard model with random key presses, checked releases, adapted X key events, raw
 * window messages and key buffer reads, each chosen from the fuzz_input, and checks the whole
 * model after every step. Before the loop, run puts a key text and two traps into the key event
 * table so that trap and replay paths can be reached. release_checked compares counts of trapped
 * releases before and after key_up. expect_valid_keyboard_state reads the model under
 * keyboard_lock and asserts its bounds, so the first broken step stops the run.
 */
#include "tests/fuzz/keyboard_steps.h"

#include "runtime/input/key_adaptation.h"
#include "runtime/testing/test_hooks.h"

#include "runtime/strings/runtime_string.h"

#include <climits>
#include <iterator>

namespace {

// Counts the entries from index 0 through last_used that equal code; a code trapped twice counts
// twice, which release_checked relies on.
int32_t trapped_count(int32_t code) {
    int32_t count = 0;
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i)
        count += keyboard.trapped_releases.codes[i] == code;
    return count;
}

// Entries holding 0 are not counted, so an entry cleared below last_used drops out of the total.
int32_t trapped_total() {
    int32_t count = 0;
    for (int32_t i = 0; i <= keyboard.trapped_releases.last_used; ++i)
        count += keyboard.trapped_releases.codes[i] != 0;
    return count;
}

// Mixes raw words, bytes, 16-bit values, the ranges from 100000 and 200000, multiples of 256 from
// 8192 to 32512, edge values and modifier keys, so rare branches are hit often.
int32_t interesting_code(fuzz_input& input) {
    // On used-up input every read yields 0, so this takes case 0 and word() returns 0.
    switch (input.below(8)) {
    case 0:
        return int32_t(input.word());
    case 1:
        return int32_t(input.below(256));
    case 2:
        return int32_t(input.below(65536));
    case 3:
        return 100000 + int32_t(input.below(400));
    case 4:
        return 200000 + int32_t(input.below(20));
    case 5:
        return int32_t(input.below(96) + 32) * 256;
    case 6: {
        // Values at the integer limits and at the edges of the ranges drawn above.
        static const int32_t edges[] = {0,   -1,     INT_MIN, INT_MAX, 65535,  65536, 255,
                                        256, 100255, 100272,  199999,  200010, 200014};
        return input.pick(edges);
    }
    default: {
        static const int32_t modifiers[] = {
            key_shift_left, key_shift_right, key_ctrl_left, key_ctrl_right,  key_alt_left,
            key_alt_right,  key_num_lock,    key_caps_lock, key_scroll_lock, 0x5200};
        return input.pick(modifiers);
    }
    }
}

// A release of a code whose press was trapped clears exactly one of its entries and leaves
// no other trace; any other release leaves the trapped releases as they were.
void release_checked(int32_t code) {
    // A release of code 0 is looked up under 200013 in the trapped releases.
    int32_t recorded = code == 0 ? 200013 : code;
    int32_t before = trapped_count(recorded);
    int32_t total = trapped_total();
    // Kept to show that a trapped release queues no key.
    uint32_t write = keyboard.key_hit_queue.write;
    key_up(code);
    // No entry was trapped for this code, so key_up must leave every other code's entries alone.
    if (before == 0) {
        EXPECT_EQ(trapped_total(), total) << "release of " << code;
        return;
    }
    EXPECT_EQ(trapped_count(recorded), before - 1) << "trapped release of " << code;
    EXPECT_EQ(trapped_total(), total - 1) << "trapped release of " << code;
    EXPECT_EQ(keyboard.key_hit_queue.write, write) << "a trapped release reached the key-hit queue";
}

} // namespace

void expect_valid_keyboard_state(const char* after) {
    // Holding keyboard_lock makes all fields below one consistent snapshot.
    std::lock_guard guard(keyboard_lock);
    ASSERT_GE(keyboard.held_keys.count, 0) << after;
    ASSERT_LE(keyboard.held_keys.count, held_keys_capacity) << after;
    // A sorted copy lets adjacent_find find any duplicate in one pass: held codes {5, 3, 5} sort
    // to {3, 5, 5}.
    std::vector<int32_t> codes(keyboard.held_keys.codes,
                               keyboard.held_keys.codes + keyboard.held_keys.count);
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end())
        << "duplicate held key " << after;
    // Both indexes must be strictly below the size, as they index the queue.
    ASSERT_LT(keyboard.key_hit_queue.write, key_hit_queue_size) << after;
    ASSERT_LT(keyboard.key_hit_queue.read, key_hit_queue_size) << after;
    ASSERT_GE(keyboard.key_port_queue.count, 0) << after;
    ASSERT_LE(keyboard.key_port_queue.count, key_port_queue_size) << after;
    ASSERT_GE(keyboard.trapped_releases.last_used, -1) << after;
    ASSERT_LT(keyboard.trapped_releases.last_used, trapped_releases_size) << after;
    // Every entry above last_used must be 0, so last_used bounds all live entries.
    for (int32_t i = keyboard.trapped_releases.last_used + 1; i < trapped_releases_size; ++i)
        ASSERT_EQ(keyboard.trapped_releases.codes[i], 0) << "trapped entry " << i << " " << after;
    ASSERT_FALSE(keyboard.macro_replaying) << after;
    // Head and tail are two-byte values: the low byte must be even and from 30 to 60, the high
    // byte 0.
    for (size_t address : {bios_key_buffer_head, bios_key_buffer_tail}) {
        uint8_t offset = conventional_memory[address];
        ASSERT_EQ(offset % 2, 0) << after;
        ASSERT_GE(offset, 30) << after;
        ASSERT_LE(offset, 60) << after;
        ASSERT_EQ(conventional_memory[address + 1], 0) << after;
    }
    // Only bits 0, 1 and 4 of this flags byte may be set after any step.
    ASSERT_EQ(conventional_memory[bios_keyboard_flags_2] & 0xEC, 0x00) << after;
}

void keyboard_steps::run(fuzz_input& input) {
    // Each run starts from the same adaptation state.
    adapted_keys_reset();
    // A key text on F1 (replayed as presses and releases) and two traps: by code on Up or
    // keypad 8, and by scan code on Ctrl+A.
    static uint8_t text_bytes[] = {'h', 0, 200, 13, 'i'};
    // Static because the table keeps a pointer to text, which must outlive run.
    static runtime_string text{};
    text.data = text_bytes;
    text.length = int32_t(std::size(text_bytes));
    events.key_event_table[1].key_code = 0x3B00;
    events.key_event_table[1].key_text = &text;
    events.key_event_table[2] = {
        .handler_id = 3, .state = 1, .key_code = 0x4800, .alternative_key_code = 100264};
    events.key_event_table[3] = {
        .handler_id = 3, .state = 2, .user_scan_code = 30, .user_shift_flags = 4};

    for (int step = 0; !input.empty(); ++step) {
        int32_t trapped_before = trapped_total();
        // Out of 16: five presses, four checked releases, four X key events, one raw window
        // message and two key buffer reads.
        uint32_t action = input.below(16);
        if (action < 5) {
            key_down(interesting_code(input));
        } else if (action < 9) {
            release_checked(interesting_code(input));
        } else if (action < 13) {
            // A key event of the X server: any keycode, a keysym of the kinds keyboards send
            // and any modifier state, through the key adaptation to the message hook.
            static const uint32_t keysym_bases[] = {0, 0x20, 0x6A0, 0xFE50, 0xFF00, 0x1000000};
            const uint32_t keysym =
                input.pick(keysym_bases) + input.below(input.chance(4) ? 0x10000 : 0x100);
            adapted_key_event(uint8_t(input.below(256)), keysym, int(input.below(32)),
                              input.chance(2), window_message_hook);
        } else if (action < 14) {
            int32_t type = int32_t(input.below(5));
            // Half of these messages carry Pause or Break, so their handling is reached often.
            int32_t a = input.chance(2) ? (input.chance(2) ? key_pause : key_break)
                                        : interesting_code(input);
            // A message type from 0 to 4 and a third argument of -1, 0 or 1.
            window_message_hook(type, a, int32_t(input.below(3)) - 1);
        } else {
            uint8_t character = 0;
            uint8_t scan = 0;
            // Reading the buffer empties it now and then, so it does not just stay full.
            key_buffer_take(character, scan);
        }
        // Releases run from the last held key down; the loop relies on each key_up taking its key
        // off held_keys.
        if (step % 500 == 499) { // as when the window loses the focus: every held key comes up
            while (keyboard.held_keys.count > 0)
                key_up(keyboard.held_keys.codes[keyboard.held_keys.count - 1]);
        }
        // One step may add at most one trapped release.
        EXPECT_LE(trapped_total(), trapped_before + 1) << "one step trapped two releases";
        expect_valid_keyboard_state("a random event");
        // Stops at the first failure, before later steps pile reports on an already broken state.
        if (HasFailure()) return;
    }
}
