#!/usr/bin/env bash
# The window host: a frame is presented 1:1 in a window of its size, the close button and
# Pause / Ctrl+Break reach the window-message hook without closing the window, and the
# full-screen modes place the frame with bars. Then the real program opens its window.
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

out="$work_dir/probe.out"
"$probe" present >"$out" 2>&1 &
started_pids+=($!)
id=$(wait_for_window '^Untitled$')
wait_for_size "$id" 640x480
sleep 0.3
# The frame: red left half, blue right half, green bottom 40 rows.
[ "$(screen_pixels 10,10 630,10 10,470)" = "FF0000 0000FF 00FF00" ] || fail "windowed picture"

"$probe" close "$id"
wait_for_line "$out" "message 1 0 0"
xwininfo -id "$id" >/dev/null 2>&1 || fail "the close button destroyed the window"

xdotool mousemove --window "$id" 100 100
xdotool key ctrl+Pause
wait_for_line "$out" "message 2 100318 1"
wait_for_line "$out" "message 2 100318 0"
# The probe cycles full screen on every Pause press: stretched first.
xdotool key Pause
wait_for_line "$out" "message 2 100019 1"
wait_for_line "$out" "message 2 100019 0"
wait_for_size "$id" 1280x1024
sleep 0.3
[ "$(screen_pixels 10,10 1270,10 10,1015)" = "FF0000 0000FF 00FF00" ] || fail "stretched picture"

# Stretched smooth, then aspect-preserving: bars above and below the 1280 x 959 frame.
xdotool key Pause
sleep 0.3
xdotool key Pause
sleep 0.5
[ "$(screen_pixels 640,10 10,100 1270,100 640,1015)" = "000000 FF0000 0000FF 000000" ] ||
    fail "aspect-preserving picture: $(screen_pixels 640,10 10,100 1270,100 640,1015)"

# Aspect smooth, then windowed again at the frame size.
xdotool key Pause
sleep 0.3
xdotool key Pause
wait_for_size "$id" 640x480
kill "${started_pids[0]}"

# The program itself opens its window titled "Untitled" and keeps running.
"$1" >"$work_dir/program.out" 2>&1 &
started_pids+=($!)
id=$(wait_for_window '^Untitled$')
sleep 1
kill -0 "${started_pids[1]}" 2>/dev/null || fail "the program ended: $(cat "$work_dir/program.out")"
echo "window passed"
