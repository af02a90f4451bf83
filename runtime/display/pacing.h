// The pace of the display: how often the display loop runs, the window is redrawn, the text
// blinks and the end prompt looks for a key. Constants only; every thread may read them.
#pragma once

#include <cstdint>

// One display-loop pass sleeps these two in turn, about 60 passes a second. Odd passes build a
// frame, so frames come about 30 a second, enough for a picture drawn line by line and half
// the work of one per pass. The pass keeps the classic split of a 60 Hz frame: 15 ms of
// picture, then 1 ms of vertical retrace, so the wake-ups match the pacing the runtime is
// known by.
constexpr int32_t display_pass_sleep_ms = 15;
constexpr int32_t display_retrace_sleep_ms = 1;

// blink_counter advances once per frame build (every second pass, about 32 ms); this bit of
// it flips every 8 builds, about 0.26 s, which blinks text and cursor about twice a second.
constexpr uint32_t blink_counter_bit = 8;

// Between redisplay requests of a window: 60 a second, a common monitor rate, so every frame
// the display loop builds is presented within one monitor refresh of about 16 ms.
constexpr int32_t redisplay_interval_ms = 16;

// The end prompt's look for a key: a tenth of a second is too short for a person to notice
// and leaves the program thread asleep nearly all the time while it waits.
constexpr int32_t end_prompt_poll_ms = 100;

// A window-less run's look for a new frame once the prompt waits: well under the prompt's
// own poll, so the frame with the prompt is taken before the prompt can take a key.
constexpr int32_t prompt_frame_poll_ms = 1;
