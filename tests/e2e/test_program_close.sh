#!/usr/bin/env bash
# The close button (the window manager's WM_DELETE_WINDOW request) ends the program with 0,
# while it draws and while it waits at the prompt; the window stays until the process ends.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

start_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
sleep 0.5
expect_drawing "close while drawing"
"$probe" close "$program_window"
expect_exit "the close button while drawing ends the program"

start_program "$program"
wait_for_prompt
"$probe" close "$program_window"
expect_exit "the close button at the prompt ends the program" 3
echo "close passed"
