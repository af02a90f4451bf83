#!/usr/bin/env bash
# The windowed program of a cross build on a private Xvfb, with Mesa's software OpenGL of its
# own processor: the window shows the native snapshot's picture in every pixel, and a key at
# the prompt ends the program with 0.
# Arguments: the cross-built mandelbrot, or a script that runs it under qemu; a native
# mandelbrot-snapshot.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_xvfb
env -u DISPLAY "$snapshot" "$expected" >"$work_dir/snapshot.out" 2>&1 ||
    fail "the snapshot failed: $(cat "$work_dir/snapshot.out")"

# Emulated, the start, the scan and the software OpenGL take a minute or more, not seconds.
"$program" >"$work_dir/program.out" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
program_window=$(find_window '^Untitled$' 120)
[ -n "$program_window" ] || fail "no window 'Untitled': $(cat "$work_dir/program.out")"
poll 120 size_is "$program_window" 640x480 ||
    fail "the window is $(window_size "$program_window"), expected 640x480"
take_window "$program_window"
wait_for_prompt 300
echo "ok: the window of $(basename "$program") shows the snapshot's picture in every pixel"
xdotool key a
expect_exit "a key at the prompt ends the program" 30
echo "cross window passed"
