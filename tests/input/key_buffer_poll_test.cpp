// The key poll: the oldest waiting key as a temporary string.
// The fixture assumes strings_init() and strings_startup() may be called once per process.
#include "runtime/core/error.h"
#include "runtime/strings/runtime_string.h"
#include "tests/input/keyboard_fixture.h"

#include <string>

namespace {

// The suite's SetUpTestSuite runs once per suite. poll_result is a suite of its own, so this
// function-local flag keeps the string runtime from being started a second time in the same
// process.
class poll_key_test : public keyboard_test {
  protected:
    static void SetUpTestSuite() {
        static bool strings_ready = false;
        if (!strings_ready) {
            strings_init();
            strings_startup();
            strings_ready = true;
        }
    }
    void SetUp() override {
        keyboard_test::SetUp();
        reset_state(errors);
        // The mark is taken after the base set-up. TearDown frees every temporary made since then,
        // which releases the strings poll_key returns during the test.
        mark_ = temporary_mark();
    }
    void TearDown() override {
        free_temporaries(mark_, 0);
        reset_state(errors);
        keyboard_test::TearDown();
    }

    static std::string poll() {
        runtime_string* s = poll_key();
        EXPECT_NE(s, nullptr);
        // Returning a marker instead of reading through the null pointer lets the test carry on
        // with one failed expectation.
        if (s == nullptr) return "?";
        // The string is built from the explicit length, so zero bytes, such as the first byte of
        // an extended pair, stay in the result.
        return std::string(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
    }

  private:
    int32_t mark_ = 0;
};

struct poll_case {
    const char* name;
    uint8_t character;
    uint8_t scan;
    std::string result;
};

// A nonzero character polls as its byte alone, whatever the scan. A zero character adds the scan
// as a second byte, except when the scan is also zero, which gives one zero byte.
const poll_case poll_cases[] = {
    {"letter", 97, 30, "a"},
    {"alt_a", 0, 30, std::string("\0\x1e", 2)},
    {"f1", 0, 59, std::string("\0;", 2)},
    {"code_zero", 0, 0, std::string("\0", 1)},
    {"high_byte", 200, 0, "\xc8"},
    {"control_character_keeps_only_its_byte", 1, 30, "\x01"},
};

class poll_result : public poll_key_test, public ::testing::WithParamInterface<poll_case> {};

TEST_P(poll_result, pair_becomes_one_or_two_bytes) {
    const poll_case& c = GetParam();
    key_buffer_put(c.character, c.scan);
    EXPECT_EQ(poll(), c.result);
    EXPECT_EQ(head(), tail());
}

INSTANTIATE_TEST_SUITE_P(pairs, poll_result, ::testing::ValuesIn(poll_cases), case_name());

TEST_F(poll_key_test, nothing_waiting_gives_an_empty_string) {
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(head(), 30);
    EXPECT_EQ(tail(), 30);
}

TEST_F(poll_key_test, alt_a_typed_is_polled_as_zero_and_scan) {
    key_down(key_alt_left);
    window_message_hook(window_message_key, 'a', 1);
    EXPECT_EQ(poll(), std::string("\0\x1e", 2));
    EXPECT_EQ(poll(), "");
}

TEST_F(poll_key_test, sixteenth_press_is_lost_and_fifteen_come_out_in_order) {
    const std::string keys = "qwertyuiopasdfgh";
    for (char key : keys)
        press_and_release(key);
    for (size_t i = 0; i < 15; ++i)
        EXPECT_EQ(poll(), std::string(1, keys[i]));
    EXPECT_EQ(poll(), "");
}

TEST_F(poll_key_test, head_at_the_last_slot_wraps_to_the_first) {
    // Offset 60 is the last slot, so the put writes there and the take moves the head round to 30.
    conventional_memory[bios_key_buffer_head] = 60;
    conventional_memory[bios_key_buffer_tail] = 60;
    key_buffer_put('z', 44);
    EXPECT_EQ(poll(), "z");
    EXPECT_EQ(head(), 30);
}

TEST_F(poll_key_test, pending_error_leaves_the_keys_waiting) {
    key_buffer_put('k', 37);
    // While an error is pending, the poll returns an empty string and takes nothing from the ring.
    errors.pending_error.store(5);
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(waiting_pairs(), (std::vector<key_pair>{{'k', 37}}));
    errors.pending_error.store(0);
    EXPECT_EQ(poll(), "k");
}

} // namespace
