#!/usr/bin/env bash
# Keys and the end of the program: keys typed while the picture is drawn do not end it (the
# prompt discards them), a new key at the prompt does; Ctrl+Break ends it at any time.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

start_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
sleep 0.3
for key in a Return space Escape F1 Up shift+Tab ctrl+c Delete 5; do
    xdotool key "$key"
done
expect_drawing "keys while drawing"
wait_for_prompt
sleep 0.5
expect_running "keys pressed while drawing"
xdotool key x
expect_exit "a key after the prompt ends the program" 3

# when | program | keys
breaks=(
    "drawing|$slowed_program|ctrl+Pause"
    "drawing|$slowed_program|ctrl+Scroll_Lock"
    "prompt|$program|ctrl+Pause"
)
for entry in "${breaks[@]}"; do
    IFS='|' read -r when binary key <<<"$entry"
    start_program "$binary" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
    if [ "$when" = drawing ]; then
        sleep 0.3
        expect_drawing "$key while drawing"
    else
        wait_for_prompt
    fi
    xdotool key "$key"
    expect_exit "$key while $when ends the program" 3
done
echo "keys passed"
