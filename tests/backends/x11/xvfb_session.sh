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

# Xvfb picks a free display number and writes it to the descriptor once it is ready.
# -noreset: without it the server resets when its last client leaves, and a client that
# connects during the reset gets no display.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work_dir/display" \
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

# Hex RGB of screen pixels "x,y" ... (one screenshot for all).
screen_pixels() {
    import -window root "$work_dir/screen.png"
    local out=()
    for xy in "$@"; do
        out+=("$(convert "$work_dir/screen.png" -format "%[hex:p{$xy}]" info:)")
    done
    echo "${out[*]}"
}

# Waits up to 5 s for a line to appear in a file.
wait_for_line() {
    for _ in $(seq 50); do
        grep -qx "$2" "$1" && return 0
        sleep 0.1
    done
    fail "'$2' not in $1: $(tr '\n' '|' <"$1")"
}
