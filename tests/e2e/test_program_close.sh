#!/usr/bin/env bash
# The close button (the window manager's WM_DELETE_WINDOW request) ends the program with 0,
# while it draws, while Pause holds it and while it waits at the prompt; the window stays
# until the process ends.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

# The picture stands still for half a second: the scan is held.
program_held() {
    grab "$work_dir/held1.png" && sleep 0.5 && grab "$work_dir/held2.png" &&
        [ "$(differing_pixels "$work_dir/held1.png" "$work_dir/held2.png")" = 0 ]
}

start_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
sleep 0.5
expect_drawing "close while drawing"
"$probe" close "$program_window"
expect_exit "the close button while drawing ends the program"

# Pause holds the program thread in its statement hook: the close request must reach it there.
start_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
sleep 0.5
xdotool key Pause
poll 5 program_held || fail "Pause did not hold the program"
"$probe" close "$program_window"
expect_exit "the close button while paused ends the program"

start_program "$program"
wait_for_prompt
"$probe" close "$program_window"
expect_exit "the close button at the prompt ends the program" 3
echo "close passed"
