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

# Prints the id of the first window whose name matches, waiting up to 15 s.
wait_for_window() {
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named '$1'"
    echo "$id"
}

# Width x height of a window.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Waits up to 5 s for a window to take the given size.
wait_for_size() {
    for _ in $(seq 50); do
        [ "$(window_size "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "window $1 is $(window_size "$1"), expected $2"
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
