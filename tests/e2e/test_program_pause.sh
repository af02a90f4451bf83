#!/usr/bin/env bash
# Pause holds the program while it draws: the window keeps its picture and the scan stops
# until another key; the finished picture is still exact. While paused, another thread of
# the test program paints a white square into the screen: frames go on being built, but the
# window must not show them until the pause ends. At the prompt, Pause swallows the
# next key, so a second key ends the program.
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
echo "pause passed"
