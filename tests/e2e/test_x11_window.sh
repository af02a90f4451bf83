#!/usr/bin/env bash
# The window host: a frame is presented 1:1 in a window of its size, the close button and
# Pause / Ctrl+Break reach the window-message hook without closing the window, and each
# full-screen presentation places the frame, stretched or with bars, sharp or smoothed.
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

out="$work_dir/probe.out"
"$probe" present >"$out" 2>&1 &
started_pids+=($!)
id=$(find_window '^Untitled$')
[ -n "$id" ] || fail "no probe window: $(cat "$out")"
place_window "$id"

# The frame: red left half, blue right half, green bottom 40 rows. Each presentation is
# sampled on both sides of the red-blue edge (frame column 319 | 320): sharp, those two
# pixels keep the frame's colours; smoothed, they mix them. Stretched, the frame fills the
# screen at 2 x 32/15; aspect kept, it is 1280 x 960 between black bars above and below.
# what | window size | pixels | their colours
presentations=(
    "windowed|640x480|10,10 319,10 320,10 630,10 10,470|red red blue blue green"
    "stretched|1280x1024|10,10 639,100 640,100 1270,10 10,1015|red red blue blue green"
    "stretched smooth|1280x1024|10,10 639,100 640,100 1270,10 10,1015|red red+blue red+blue blue green"
    "aspect kept|1280x1024|640,10 10,500 639,500 640,500 640,1015|black red red blue black"
    "aspect kept smooth|1280x1024|640,10 10,500 639,500 640,500 640,1015|black red red+blue red+blue black"
    "windowed again|640x480|10,10 319,10 320,10 630,10 10,470|red red blue blue green"
)
# shellcheck disable=SC2086 # the pixels are words
shows() {
    size_is "$id" "$1" && [ "$(window_colours "$id" $2)" = "$3" ]
}

pauses_seen() {
    [ "$(grep -c "message 2 100019 0" "$out")" = "$1" ]
}

presses=0
for entry in "${presentations[@]}"; do
    IFS='|' read -r what size pixels colours <<<"$entry"
    if [ "$presses" -gt 0 ] || [ "$what" != windowed ]; then
        # The probe cycles the presentation on every Pause press.
        xdotool key Pause
        presses=$((presses + 1))
        poll 5 pauses_seen "$presses" || fail "$what: the Pause press did not reach the hook"
    fi
    # shellcheck disable=SC2086 # the pixels are words
    poll 5 shows "$size" "$pixels" "$colours" ||
        fail "$what: $(window_size "$id"), $(window_colours "$id" $pixels), expected $size, $colours"
    echo "ok: $what"

    if [ "$what" = windowed ]; then
        "$probe" close "$id"
        wait_for_line "$out" "message 1 0 0"
        xwininfo -id "$id" >/dev/null 2>&1 || fail "the close button destroyed the window"

        timeout 5 xdotool windowfocus --sync "$id" || fail "the probe window took no focus"
        xdotool key ctrl+Pause
        wait_for_line "$out" "message 2 100318 1"
        wait_for_line "$out" "message 2 100318 0"
        echo "ok: the close button and Ctrl+Break reach the hook"
    fi
done
echo "window passed"
