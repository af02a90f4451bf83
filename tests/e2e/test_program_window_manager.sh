#!/usr/bin/env bash
# The real program under a reparenting window manager (openbox), which places and focuses
# its windows: the script never moves or focuses one. The exact picture, the Alt+Enter
# cycle through the four full-screen presentations and back, a maximised window, every
# later maximise and resize, a covering window that goes away, the window manager's Alt+F4
# while drawing and at the prompt, and the error box, which Escape and Alt+F4 leave open
# and Yes answers (No and the box's picture are in test_program_errors.sh).
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session
start_window_manager

maximised() {
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED
}

# Windowed with the exact picture, not maximised.
windowed_with_picture() {
    size_is "$program_window" 640x480 && ! maximised "$program_window" && shows_expected
}

# The full-screen presentations of the frame, over the whole screen. Stretched by 2 and
# 32/15, or by 2 between black bars 32 rows high: sampled where nearest filtering takes one
# texel, pixel 638,1 (palette index 34) and 300,180 (index 39), and black outside the frame.
full_screen_shows() {
    size_is "$program_window" 1280x1024 && grab "$work_dir/full.png" &&
        [ "$(png_pixels "$work_dir/full.png" $1)" = "$2" ]
}
stretched=("1277,3 601,385 700,0 1279,500" "$(palette_colour 34) $(palette_colour 39) 000000 000000")
aspect=("1277,35 601,393 700,10 700,1015" "$(palette_colour 34) $(palette_colour 39) 000000 000000")

# True when the full-screen picture is not the one in $1: the same presentation smoothed.
smoothed_from() {
    size_is "$program_window" 1280x1024 && grab "$work_dir/smooth.png" &&
        [ "$(differing_pixels "$work_dir/smooth.png" "$1")" != 0 ]
}

# From windowed: stretched, stretched smooth, aspect kept, aspect kept smooth, and back to the
# window with the exact picture; each waited for. None of the presses reaches the program.
alt_enter_cycle() {
    local what=$1
    xdotool key alt+Return
    poll 10 full_screen_shows "${stretched[@]}" ||
        fail "$what: stretched, $(window_size "$program_window"), $(png_pixels \
            "$work_dir/full.png" ${stretched[0]})"
    cp "$work_dir/full.png" "$work_dir/sharp.png"
    xdotool key alt+Return
    poll 5 smoothed_from "$work_dir/sharp.png" || fail "$what: stretched smooth is still sharp"
    xdotool key alt+Return
    poll 5 full_screen_shows "${aspect[@]}" ||
        fail "$what: aspect kept, $(window_size "$program_window"), $(png_pixels \
            "$work_dir/full.png" ${aspect[0]})"
    cp "$work_dir/full.png" "$work_dir/sharp.png"
    xdotool key alt+Return
    poll 5 smoothed_from "$work_dir/sharp.png" || fail "$what: aspect kept smooth is still sharp"
    [ "$(region_colours "$work_dir/smooth.png" 0 0 1280 32) $(region_colours \
        "$work_dir/smooth.png" 0 992 1280 32)" = "000000 000000" ] ||
        fail "$what: aspect kept smooth has no black bars"
    xdotool key alt+Return
    poll 10 windowed_with_picture ||
        fail "$what: five presses, the window is $(window_size "$program_window")"
    expect_running "$what"
    echo "ok: $what"
}

# One run: the picture, the cycle, a maximised window, Alt+F4 at the prompt.
launch_program "$program"
wait_for_focus "$program_window" "the new window"
wait_for_prompt
echo "ok: the window, grabbed by its id, shows the snapshot's picture in every pixel"

alt_enter_cycle "five Alt+Enter presses return to the window with the exact picture"

# The window takes the frame's size: a maximised window leaves that state, and Alt+Enter
# right after the maximising still reaches full screen.
wmctrl -i -r "$program_window" -b add,maximized_vert,maximized_horz
poll 5 windowed_with_picture ||
    fail "maximised: the window is $(window_size "$program_window"), $(xprop -id \
        "$program_window" _NET_WM_STATE)"
echo "ok: a maximised window returns to the frame's size"
wmctrl -i -r "$program_window" -b add,maximized_vert,maximized_horz
xdotool key alt+Return
poll 10 size_is "$program_window" 1280x1024 ||
    fail "Alt+Enter on a maximised window: the window is $(window_size "$program_window")"
for press in 2 3 4 5; do xdotool key alt+Return; done
poll 10 windowed_with_picture ||
    fail "after full screen from maximised: the window is $(window_size "$program_window")"
echo "ok: Alt+Enter on a maximised window gives full screen, and the cycle returns"

# Every size the window takes, from its configure notifications: a size it holds only for
# a moment is not missed.
"$probe" sizes "$program_window" >"$work_dir/sizes" &
started_pids+=($!)
wait_for_line "$work_dir/sizes" ready

# True when the size log, after its line $1, shows the window leaving 640x480 and coming
# back to it.
left_and_back_after() {
    tail -n +$(($1 + 1)) "$work_dir/sizes" |
        awk '$0 != "640x480" {left = 1} left && $0 == "640x480" {back = 1} END {exit !back}'
}

# resized_and_back <what> <command ...>: the command changes the window's size, which then
# returns to the frame's with the exact picture.
resized_and_back() {
    local what=$1 seen
    shift
    seen=$(wc -l <"$work_dir/sizes")
    "$@"
    poll 5 left_and_back_after "$seen" ||
        fail "$what: sizes since: $(tail -n +$((seen + 1)) "$work_dir/sizes" | tr '\n' ' ')"
    poll 5 windowed_with_picture || fail "$what: the window is $(window_size "$program_window")"
    echo "ok: $what"
}

for time in 1 2 3; do
    resized_and_back "maximised, time $time: back to 640x480 with the picture" \
        wmctrl -i -r "$program_window" -b add,maximized_vert,maximized_horz
done
for size in 900x700 500x300; do
    resized_and_back "resized to $size: back to 640x480 with the picture" \
        xdotool windowsize "$program_window" "${size%x*}" "${size#*x}"
done

# A window covers the program at the prompt and goes away. openbox does not composite: the
# part that was covered must be drawn again, within a second.
"$probe" cover 0 0 1280 1024 >"$work_dir/cover" &
cover_pid=$!
started_pids+=("$cover_pid")
poll 5 test -s "$work_dir/cover" || fail "the covering window did not open"
cover_window=$(head -n1 "$work_dir/cover")
covered() {
    grab "$work_dir/covered.png" &&
        [ "$(differing_pixels "$work_dir/covered.png" "$expected")" != 0 ]
}
poll 5 covered || fail "the covering window does not cover the program"
kill "$cover_pid"
poll 5 window_gone "$cover_window" || fail "the covering window did not go"
uncovered_at=$(date +%s%3N)
until shows_expected; do
    (($(date +%s%3N) - uncovered_at <= 1000)) ||
        fail "uncovered 1 s ago, the window shows $(differing_pixels "$work_dir/now.png" \
            "$expected") other pixels"
    sleep 0.05
done
echo "ok: uncovered, the window shows the exact picture with its prompt again within 1 s"

wait_for_focus "$program_window" "the uncovered window"
xdotool key alt+F4
expect_exit "Alt+F4 at the prompt ends the program" 3

launch_program "$slowed_program" MANDEL_E2E_COLUMN_DELAY_MS=$column_delay_ms
wait_for_focus "$program_window" "the new window"
sleep 0.5
expect_drawing "Alt+F4 while drawing"
xdotool key alt+F4
expect_exit "Alt+F4 while drawing ends the program"

# The error box: Escape and Alt+F4 do nothing in a box without Cancel; Yes goes on.
what="the error box"
launch_program "$slowed_program" MANDEL_E2E_ERROR_LINE=30
box=$(find_window '^Unhandled Error #5$')
[ -n "$box" ] || fail "$what: no box 'Unhandled Error #5'"
wait_for_focus "$box" "$what"
xdotool key Escape
xdotool key alt+F4
sleep 0.5
window_mapped "$box" || fail "$what: Escape or Alt+F4 closed the box"
expect_running "$what: Escape and Alt+F4"
xdotool key y
poll 5 window_gone "$box" || fail "$what: y left the box open"
wait_for_focus "$program_window" "$what: back to the program"
wait_for_prompt
xdotool key space
expect_exit "$what answered Yes: the program finishes its picture and a key ends it" 3
echo "window manager passed"
