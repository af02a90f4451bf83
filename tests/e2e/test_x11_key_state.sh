#!/usr/bin/env bash
# The lock toggles read for the runtime follow the X server's keyboard.
source "$(dirname "$0")/../platform/x11/xvfb_session.sh" "$1"
start_xvfb

[ "$("$probe" keystate)" = "caps=0 num=0 scroll=0" ] || fail "locks on at start: $("$probe" keystate)"
# Xvfb drops the locks of an XTEST client when it disconnects: read while xdotool lives.
xdotool key Caps_Lock sleep 3 &
started_pids+=($!)
sleep 0.7
[ "$("$probe" keystate)" = "caps=1 num=0 scroll=0" ] || fail "Caps Lock: $("$probe" keystate)"
xdotool key Num_Lock sleep 3 &
started_pids+=($!)
sleep 0.7
[ "$("$probe" keystate)" = "caps=1 num=1 scroll=0" ] || fail "Num Lock: $("$probe" keystate)"
echo "key state passed"
