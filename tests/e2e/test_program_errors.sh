#!/usr/bin/env bash
# A runtime error while the program draws: the "Unhandled Error #5" box shows the line and
# the message; Yes (Return, the default button) lets the program finish its picture, No ends
# it with 0 while the window stays until the process has ended. Escape does nothing in a
# box without Cancel. The y key and the box under a window manager are in
# test_program_window_manager.sh.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

box_window=""

# Shows the box the program should show, through the same message box, and keeps its pixels.
reference_box() {
    "$probe" box 4 "Unhandled Error #5" "$1" >/dev/null &
    local pid=$!
    started_pids+=("$pid")
    local id
    id=$(find_window '^Unhandled Error #5$')
    [ -n "$id" ] || fail "the reference box did not open"
    grab_drawn_box "$id" "$work_dir/reference_box.png"
    wait_for_focus "$id" "the reference box"
    xdotool key n
    poll 5 process_ended "$pid" || fail "the reference box did not close"
    wait "$pid"
}

shows_reference_box() {
    import -window "$box_window" "png24:$work_dir/box.png" 2>/dev/null &&
        [ "$(differing_pixels "$work_dir/box.png" "$work_dir/reference_box.png")" = 0 ]
}

# line | keys, each to be seen to answer or not (;-separated) | what follows
cases=(
    "30|n|ends"
    "14|Return|continues"
    "23|Escape;Return|continues"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r line key outcome <<<"$entry"
    what="error after line $line answered with $key"
    reference_box "Line:$line"$'\nIllegal function call\nContinue?'

    # The box keeps the keys from the program's window while it waits: only placed.
    launch_program "$slowed_program" MANDEL_E2E_ERROR_LINE="$line"
    place_window "$program_window"
    box_window=$(find_window '^Unhandled Error #5$')
    [ -n "$box_window" ] || fail "$what: no box 'Unhandled Error #5'"
    # The box may open before the program's window is mapped; with no window manager it
    # must still stay above that window to be seen.
    poll 5 shows_reference_box ||
        fail "$what: the box differs from one with the text for line $line"
    expect_running "$what: while the box is open"
    window_mapped "$program_window" || fail "$what: the window is gone while the box is open"

    wait_for_focus "$box_window" "$what"
    IFS=';' read -ra keys <<<"$key"
    for step in "${keys[@]}"; do
        xdotool key "$step"
        [ "$step" = "${keys[-1]}" ] && break
        # A key that must not answer leaves the box open and the program waiting for it.
        sleep 0.5
        window_mapped "$box_window" || fail "$what: $step closed the box"
        shows_reference_box || fail "$what: the box changed after $step"
    done
    if [ "$outcome" = ends ]; then
        expect_exit "$what: the program ends"
    else
        poll 5 window_gone "$box_window" || fail "$what: box still open"
        take_window "$program_window"
        wait_for_prompt
        expect_running "$what: at the prompt"
        xdotool key space
        expect_exit "$what: the program finishes its picture and a key ends it" 3
    fi
done
echo "errors passed"
