#!/usr/bin/env bash
# X errors. A request the server refuses is reported on stderr once per kind and costs
# nothing else. The X server dying while the program draws, at its first frames and in the
# middle of the scan, ends the program each time within 2 seconds with exit code 1 (the
# code start-up uses when there is no window to be had), not hanging and not killed by a
# signal.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

"$probe" errors >"$work_dir/errors.out" 2>"$work_dir/errors.err" ||
    fail "refused requests ended the process: $(cat "$work_dir/errors.err")"
[ "$(cat "$work_dir/errors.out")" = alive ] || fail "refused requests: $(cat "$work_dir/errors.out")"
[ "$(grep -c 'BadWindow' "$work_dir/errors.err")" = 1 ] &&
    [ "$(grep -c 'BadAtom' "$work_dir/errors.err")" = 1 ] &&
    [ "$(wc -l <"$work_dir/errors.err")" = 2 ] ||
    fail "refused requests, expected one line per kind: $(cat "$work_dir/errors.err")"
echo "ok: refused requests are reported once per kind and ignored"

# Seconds after the window appears at 640 x 480; the slowed scan lasts five to six. Later
# moments of the scan would find the program doing what it does at 2.5 s.
moments=(0 2.5)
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
echo "x11 errors passed"
