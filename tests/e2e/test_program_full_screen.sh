#!/usr/bin/env bash
# Alt+Enter at the prompt: the first press gives the stretched picture over the whole
# screen, five presses return to the 640 x 480 window with the exact picture, and none of
# them counts as the key that ends the program.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

start_program "$program"
wait_for_prompt

xdotool key alt+Return
poll 10 size_is "$program_window" 1280x1024 ||
    fail "full screen: the window is $(window_size "$program_window")"
# The frame stretched by 2 and 32/15, sampled at texel centres well inside their texels:
# pixel 638,1 (index 34), 300,180 (index 39), and the black row 0 and column 639.
stretched_as_expected() {
    grab "$work_dir/full.png" &&
        [ "$(png_pixels "$work_dir/full.png" 1277,3 601,385 700,0 1279,500)" = \
            "$(palette_colour 34) $(palette_colour 39) 000000 000000" ]
}
poll 5 stretched_as_expected ||
    fail "stretched picture: $(png_pixels "$work_dir/full.png" 1277,3 601,385 700,0 1279,500)"
expect_running "Alt+Enter at the prompt"

for press in 2 3 4; do
    xdotool key alt+Return
    sleep 0.3
    size_is "$program_window" 1280x1024 ||
        fail "press $press: the window is $(window_size "$program_window")"
done
xdotool key alt+Return
poll 10 size_is "$program_window" 640x480 ||
    fail "five presses: the window is $(window_size "$program_window")"
take_window "$program_window"
wait_for_prompt 10
expect_running "five Alt+Enter presses at the prompt"
echo "ok: five Alt+Enter presses return to the window with the exact picture"

xdotool key z
expect_exit "a key after the full-screen cycle ends the program" 3
echo "full screen passed"
