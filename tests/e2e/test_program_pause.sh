#!/usr/bin/env bash
# Pause holds the program while it draws: the window keeps its picture and the scan stops
# until another key; the finished picture is still exact. While paused, another thread of
# the test program paints a white square into the screen: frames go on being built, but the
# window must not show them until the pause ends. At the prompt, Pause swallows the
# next key, so a second key ends the program. A pause at the prompt with a square painted
# meanwhile ends when no new frame comes: the window shows the square all the same.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

start_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms \
    MANDEL_E2E_PAINT_WHEN_PAUSED_MS=500
sleep 0.5
xdotool key Pause
sleep 0.3
grab "$work_dir/paused1.png"
sleep 1
grab "$work_dir/paused2.png"
[ "$(differing_pixels "$work_dir/paused1.png" "$work_dir/paused2.png")" = 0 ] ||
    fail "the picture changed while paused"
[ "$(png_pixels "$work_dir/paused2.png" 610,210)" = 000000 ] ||
    fail "the square painted while paused was shown before the pause ended"
[ "$(differing_pixels "$work_dir/paused1.png" "$expected")" != 0 ] ||
    fail "the picture was finished before Pause (machine too slow for the slowed program?)"
# Part of the picture: the first column is drawn (its first point has palette index 33), the
# last is not yet.
[ "$(png_pixels "$work_dir/paused1.png" 0,479)" = "$(palette_colour 33)" ] ||
    fail "pixel 0,479 while paused: $(png_pixels "$work_dir/paused1.png" 0,479)"
[ "$(png_pixels "$expected" 637,240)" != 000000 ] || fail "pixel 637,240 of the snapshot is black"
[ "$(png_pixels "$work_dir/paused1.png" 637,240)" = 000000 ] ||
    fail "pixel 637,240 was drawn before Pause"
expect_running "paused"

# Hold longer than the rest of the scan takes: a scan that went on behind the held window
# would show the finished picture with the first frame after the pause.
sleep 4
xdotool key b
differs_from_paused() {
    grab "$work_dir/resumed.png" &&
        [ "$(differing_pixels "$work_dir/resumed.png" "$work_dir/paused2.png")" != 0 ]
}
poll 5 differs_from_paused || fail "drawing did not resume after a key"
[ "$(png_pixels "$work_dir/resumed.png" 610,210)" = FFFFFF ] ||
    fail "the square painted while paused did not appear after the pause: $(png_pixels \
        "$work_dir/resumed.png" 610,210)"
[ "$(differing_pixels "$work_dir/resumed.png" "$expected")" != 0 ] ||
    fail "the scan went on while paused: finished at the first frame after the pause"
wait_for_prompt
echo "ok: Pause held the picture and the scan, a key resumed it, the picture is exact"

# At the prompt: Pause, then a key that only ends the pause, then a key that ends the program.
xdotool key Pause
sleep 0.3
xdotool key c
sleep 0.5
expect_running "the key after Pause at the prompt"
xdotool key d
expect_exit "Pause at the prompt swallows one key, the next ends the program" 3

# The square is painted at the prompt while paused, and the frame with it is built during the
# pause; after that the screen does not change, so no frame follows the end of the pause.
start_program "$slowed_program" MANDEL_E2E_PAINT_WHEN_PAUSED_MS=200
wait_for_prompt
xdotool key Pause
wait_for_line "$work_dir/program.out" painted
# Two frame steps of the display loop, about 70 ms, build the frame with the square.
sleep 0.3
shows_expected || fail "the square painted while paused was shown before the pause ended"
xdotool key e
square_shown() {
    grab "$work_dir/after.png" && [ "$(png_pixels "$work_dir/after.png" 610,210)" = FFFFFF ]
}
poll 1 square_shown || fail "the frame built while paused was not shown after the pause: \
$(png_pixels "$work_dir/after.png" 610,210) at 610,210"
[ "$(differing_pixels "$work_dir/after.png" "$expected")" = 400 ] ||
    fail "after the pause, $(differing_pixels "$work_dir/after.png" "$expected") pixels differ \
from the picture, not the square's 400"
expect_running "the key that ended the pause at the prompt"
xdotool key f
expect_exit "the pause ended, a key ends the program" 3
echo "pause passed"
