// Fixture for keyboard tests: a fresh keyboard model and key buffer, no traps, the
// presentation at its start and every flag the keyboard writes cleared before and after
// each test.
#pragma once

#include "runtime/backends/headless/headless.h"
#include "runtime/base/conventional_memory.h"
#include "runtime/base/module_state.h"
#include "runtime/core/events.h"
#include "runtime/core/program_flags.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/presentation.h"
#include "runtime/input/key_buffer.h"
#include "runtime/input/keyboard.h"
#include "runtime/input/keyboard_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using key_pair = std::pair<int, int>;

// Names parameterised cases after their name field.
struct case_name {
    template <class param>
    std::string operator()(const ::testing::TestParamInfo<param>& info) const {
        return info.param.name;
    }
};

class keyboard_test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memcpy(saved_events_, events.key_event_table, sizeof saved_events_);
        reset();
    }
    void TearDown() override {
        reset();
        std::memcpy(events.key_event_table, saved_events_, sizeof saved_events_);
    }

    static void reset() {
        keyboard_startup();
        set_full_screen_action(full_screen_cycle); // as start-up registers it
        key_buffer_startup();
        update_keyboard_flags();
        {
            std::lock_guard guard(keyboard_lock);
            reset_state(events); // no traps
        }
        reset_state(program_flags);
        reset_state(presentation);
    }

    static uint8_t memory(size_t address) { return conventional_memory[address]; }
    static uint8_t head() { return memory(bios_key_buffer_head); }
    static uint8_t tail() { return memory(bios_key_buffer_tail); }

    // The pairs waiting in the key buffer, read without taking them.
    static std::vector<key_pair> waiting_pairs() {
        std::vector<key_pair> pairs;
        for (int at = head(); at != tail(); at = at == 60 ? 30 : at + 2)
            pairs.emplace_back(memory(0x400 + at), memory(0x401 + at));
        return pairs;
    }

    // The key-hit codes from the read index to the write index.
    static std::vector<int> hit_codes() {
        std::vector<int> codes;
        for (uint32_t at = keyboard.key_hit_queue.read; at != keyboard.key_hit_queue.write;
             at = (at + 1) % key_hit_queue_size)
            codes.push_back(keyboard.key_hit_queue.entries[at].code);
        return codes;
    }

    static std::vector<int> port_bytes() {
        return std::vector<int>(keyboard.key_port_queue.bytes,
                                keyboard.key_port_queue.bytes + keyboard.key_port_queue.count);
    }

    static std::vector<int> held() {
        return std::vector<int>(keyboard.held_keys.codes,
                                keyboard.held_keys.codes + keyboard.held_keys.count);
    }

    static void press_and_release(int32_t code) {
        key_down(code);
        key_up(code);
    }

  private:
    key_event_record saved_events_[32] = {};
};
