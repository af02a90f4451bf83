#!/usr/bin/env bash
# Keys as a desktop keyboard sends them, under a reparenting window manager that places and
# focuses the window itself: keys whose keysyms Windows never sends end the prompt, and so
# does Ctrl with a letter the US layout lacks; a modifier released under another keysym does
# not stay held. A letter of any layout, switched to while the window has the keyboard, is in
# test_x11_layouts.sh: one run for all.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session
start_window_manager

# Num Lock is on while an XTEST client holds it: a xdotool that turns it on and stays. The
# lock key itself stores nothing, so the prompt still waits.
num_lock_on() {
    xdotool key Num_Lock sleep 60 &
    started_pids+=($!)
    poll 3 num_lock_is_on || fail "Num Lock did not come on"
    sleep 0.3
    expect_running "Num Lock at the prompt"
}
num_lock_is_on() {
    "$probe" keystate | grep -q 'num=1'
}

# what | Num Lock | xdotool arguments typed at the prompt | layout (default us)
cases=(
    "Shift+Tab (ISO_Left_Tab)|off|key shift+Tab"
    "keypad 5 without Num Lock (KP_Begin)|off|key KP_Begin"
    "keypad Delete without Num Lock|off|key KP_Delete"
    "keypad 5 with Num Lock|on|key KP_5"
    "Alt down, Shift down, Alt up (Meta_L), Shift up, then Return|off|keydown alt keydown shift keyup alt keyup shift key Return"
    "Alt+Tab to the window manager, Alt up there, then Return|off|keydown alt key Tab keyup alt sleep 0.5 key Return"
    "Ctrl+o umlaut on a German keyboard|off|key ctrl+odiaeresis|de"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what num_lock keys layout <<<"$entry"
    setxkbmap -layout "${layout:-us}"
    launch_program "$program"
    wait_for_focus "$program_window" "$what"
    wait_for_prompt
    [ "$num_lock" = on ] && num_lock_on
    # shellcheck disable=SC2086 # the xdotool arguments are words
    xdotool $keys
    expect_exit "$what at the prompt ends the program" 3
    [ "$num_lock" = on ] && kill "${started_pids[-1]}" && sleep 0.3
done

echo "desktop keys passed"
