# Shared by the X11 end-to-end scripts: a private Xvfb on a free display number, stopped
# when the script ends, and small helpers. Source it with the program path as $1.
set -euo pipefail

probe="$(dirname "$1")/mandel-x11-probe"
work_dir=$(mktemp -d)
xvfb_pid=""
started_pids=()

stop_session() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work_dir"
}
trap stop_session EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The desktop's scale override of the environment the tests run in would size every window.
unset GDK_SCALE

# start_xvfb [WxH]: Xvfb, 1280x1024 unless given, picks a free display number and writes it
# to the descriptor once it is ready. -noreset: without it the server resets when its last
# client leaves, and a client that connects during the reset gets no display.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work_dir/display" \
        2>"$work_dir/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work_dir/display" ] && break
        sleep 0.1
    done
    [ -s "$work_dir/display" ] || fail "Xvfb did not start: $(cat "$work_dir/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work_dir/display")"
}

# Kills the X server at once (SIGKILL), as a crash would, and waits until it is gone. A
# later start_xvfb starts a new one.
kill_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill -KILL "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    rm -f "$work_dir/display"
}

# Starts openbox, a reparenting window manager, on the session's display and waits until
# it manages the screen.
start_window_manager() {
    openbox --sm-disable >"$work_dir/openbox.log" 2>&1 &
    started_pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start: $(cat "$work_dir/openbox.log")"
}

# Polls a command every 0.1 s for up to $1 seconds; true as soon as it succeeds.
poll() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# First window whose name matches, waiting up to $2 seconds (default 15); empty if none.
find_window() {
    local id=""
    for _ in $(seq $((${2:-15} * 10))); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}

# Width x height of a window.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

size_is() {
    [ "$(window_size "$1")" = "$2" ]
}

# Moves the window to the top-left corner: without a window manager it may open off-screen.
place_window() {
    xdotool windowmove "$1" 0 0
    poll 5 at_origin "$1" || fail "window $1 did not move to 0,0"
}

at_origin() {
    [ "$(xwininfo -id "$1" | awk '/Absolute upper-left [XY]:/ {printf "%s ", $4}')" = "0 0 " ]
}

has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# wait_for_focus <window> <what>: waits up to 5 s for the window to have the keyboard, given
# by a window manager or taken by the window itself.
wait_for_focus() {
    poll 5 has_focus "$1" || fail "$2: the focus is on $(xdotool getwindowfocus), not on $1"
}

# grab_drawn_box <window> <png>: grabs a message box once it is drawn, not the blank window
# it is before its first expose: its ink is on it, and two grabs in a row agree.
grab_drawn_box() {
    rm -f "$2"
    poll 5 box_drawn "$1" "$2" || fail "the box $1 was never drawn"
}

box_drawn() {
    import -window "$1" "png24:$2.next" 2>/dev/null || return 1
    if [ -s "$2" ] && [ "$(compare -metric AE "$2" "$2.next" null: 2>&1 || true)" = 0 ] &&
        convert "$2" -unique-colors txt:- | grep -q '#000000'; then
        return 0
    fi
    mv "$2.next" "$2"
    return 1
}

# window_colours <window> x,y ...: the colours of those pixels, by name: the probe frame's
# red, blue and green, black, red+blue for a mix of the two (filtering across the edge
# between them), else the hex RGB.
window_colours() {
    import -window "$1" "png24:$work_dir/window.png" 2>/dev/null || return 1
    shift
    local format=""
    for xy in "$@"; do format+="%[hex:p{$xy}] "; done
    convert "$work_dir/window.png" -format "${format% }" info: | tr ' ' '\n' | awk '
        /^FF0000$/ {print "red"; next}
        /^0000FF$/ {print "blue"; next}
        /^00FF00$/ {print "green"; next}
        /^000000$/ {print "black"; next}
        substr($0, 1, 2) != "00" && substr($0, 3, 2) == "00" && substr($0, 5, 2) != "00" {
            print "red+blue"; next}
        {print}' | tr '\n' ' ' | sed 's/ $//'
}

# Waits up to 5 s for a line to appear in a file.
wait_for_line() {
    for _ in $(seq 50); do
        grep -qx "$2" "$1" && return 0
        sleep 0.1
    done
    fail "'$2' not in $1: $(tr '\n' '|' <"$1")"
}
