#!/usr/bin/env bash
# The X11 message box answers keys, mouse clicks and the window manager's close request.
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

# Nothing to show on: the box fails with 0.
[ "$(DISPLAY=:9999 "$probe" box 0 Alert text 2>/dev/null)" = 0 ] || fail "box without display"

# A Yes/No box has no Cancel: Escape and the close button do nothing there, so those cases
# answer with a key afterwards. An OK box takes both as OK. A destroyed box has failed.
# style | caption | actions (;-separated) | expected answer
cases=(
    "4|Unhandled Error #|key Return|6"
    "4|Unhandled Error #|key y|6"
    "4|Unhandled Error #|key n|7"
    "4|Unhandled Error #|key Tab Return|7"
    "4|Unhandled Error #|key Right space|7"
    "4|Unhandled Error #|key Escape;key n|7"
    "4|Unhandled Error #|key Escape;key Return|6"
    "0|Alert|key space|1"
    "0|Alert|key Escape|1"
    "4|Unhandled Error #|click -45|6"
    "4|Unhandled Error #|click 45|7"
    "0|Critical Error|click 0|1"
    "4|Unhandled Error #|close;key y|6"
    "0|Alert|close|1"
    "4|Unhandled Error #|destroy|0"
    "0|Alert|destroy|0"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r style caption action expected <<<"$entry"
    "$probe" box "$style" "$caption" $'Line 10\nDivision by zero\nContinue?' >"$work_dir/answer" \
        2>"$work_dir/box.log" &
    box_pid=$!
    id=$(find_window "^$caption\$")
    [ -n "$id" ] ||
        fail "$caption / $action: no box; answer \"$(cat "$work_dir/answer")\", log: $(cat "$work_dir/box.log")"
    wait_for_focus "$id" "$caption / $action" # the box takes it once it is mapped
    IFS=';' read -ra steps <<<"$action"
    for step in "${steps[@]}"; do
        case "$step" in
        key*) xdotool $step ;;
        click*)
            # Buttons sit centred in the bottom row; the offset is from the centre.
            read -r w h < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
            xdotool mousemove --window "$id" $((w / 2 + ${step#click })) $((h - 26)) click 1
            ;;
        close) "$probe" close "$id" ;;
        destroy) xdotool windowclose "$id" ;;
        esac
        # A step that must not answer leaves the box open.
        if [ "$step" != "${steps[-1]}" ]; then
            sleep 0.3
            kill -0 "$box_pid" 2>/dev/null || fail "$caption / $action: '$step' closed the box"
        fi
    done
    for _ in $(seq 50); do kill -0 "$box_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$box_pid" 2>/dev/null && fail "$caption / $action: box still open"
    wait "$box_pid"
    [ "$(cat "$work_dir/answer")" = "$expected" ] ||
        fail "$caption / $action: answered $(cat "$work_dir/answer"), expected $expected"
done
echo "message box: ${#cases[@]} cases passed"
