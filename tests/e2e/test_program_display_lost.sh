#!/usr/bin/env bash
# The X server dies while the program draws, at several moments from the first frames to
# the last columns: each time the program ends within 2 seconds with exit code 1 (the
# code start-up uses when there is no window to be had), not hanging and not killed by a
# signal.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

# Seconds after the window appears at 640 x 480; the slowed scan lasts five to six.
moments=(0 1 2.5 4)
for moment in "${moments[@]}"; do
    what="X server killed ${moment} s into the drawing"
    [ -n "$xvfb_pid" ] || start_xvfb
    start_window_manager
    launch_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
    sleep "$moment"
    expect_drawing "$what"
    kill_xvfb
    poll 2 process_ended "$program_pid" ||
        fail "$what: still running after 2 s: $(cat "$work_dir/program.out")"
    code=0
    wait "$program_pid" || code=$?
    [ "$code" = 1 ] || fail "$what: exit code $code: $(cat "$work_dir/program.out")"
    echo "ok: $what: exit code 1"
done
echo "display lost passed"
