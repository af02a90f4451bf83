#!/usr/bin/env bash
# The real program on XWayland under a Wayland compositor (weston, headless): it starts,
# shows the exact picture with the prompt, and a key ends it with exit code 0.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
render_expected

weston_pid=""
stop_weston() {
    [ -n "$weston_pid" ] || return 0
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
}
trap 'stop_weston; stop_session' EXIT

# weston wants a runtime directory of its own, private to the user; it starts XWayland on
# a free display number, which it names in its log.
export XDG_RUNTIME_DIR="$work_dir/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --xwayland --socket=mandel-wayland --width=1280 \
    --height=1024 >"$work_dir/weston.log" 2>&1 &
weston_pid=$!
xwayland_display() {
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work_dir/weston.log" | head -n1
}
xwayland_ready() {
    [ -n "$(xwayland_display)" ]
}
poll 15 xwayland_ready || fail "weston started no XWayland: $(tail -n 20 "$work_dir/weston.log")"
export DISPLAY=$(xwayland_display)

launch_program "$program"
wait_for_prompt
echo "ok: on XWayland the window shows the snapshot's picture in every pixel"
sleep 1
expect_running "waiting at the prompt"
# Headless weston has no seat: nobody gives the window the focus and XTEST input goes
# nowhere, so the key is sent to the window itself.
xdotool key --window "$program_window" a 2>/dev/null
expect_exit "a key at the prompt ends the program" 3
echo "wayland passed"
