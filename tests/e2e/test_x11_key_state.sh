#!/usr/bin/env bash
# The lock toggles read for the runtime follow the X server's keyboard, and a held key
# repeats as presses alone.
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

[ "$("$probe" keystate)" = "caps=0 num=0 scroll=0" ] || fail "locks on at start: $("$probe" keystate)"
# One reader that runs all along follows the changes; a new reader starts from them.
locks="$work_dir/locks.out"
"$probe" locks >"$locks" 2>&1 &
started_pids+=($!)
wait_for_line "$locks" "caps=0 num=0 scroll=0"
# Xvfb drops the locks of an XTEST client when it disconnects: read while xdotool lives.
xdotool key Caps_Lock sleep 3 &
started_pids+=($!)
wait_for_line "$locks" "caps=1 num=0 scroll=0"
[ "$("$probe" keystate)" = "caps=1 num=0 scroll=0" ] || fail "Caps Lock: $("$probe" keystate)"
xdotool key Num_Lock sleep 3 &
started_pids+=($!)
wait_for_line "$locks" "caps=1 num=1 scroll=0"
[ "$("$probe" keystate)" = "caps=1 num=1 scroll=0" ] || fail "Num Lock: $("$probe" keystate)"

# Insert held past the server's auto-repeat delay: repeated presses, one release at the end,
# and Insert mode toggled by the first press only.
out="$work_dir/keys.out"
"$probe" keys >"$out" 2>&1 &
started_pids+=($!)
id=$(find_window '^Untitled$')
[ -n "$id" ] || fail "no probe window: $(cat "$out")"
poll 5 size_is "$id" 640x480 || fail "the probe window is $(window_size "$id")"
timeout 5 xdotool windowfocus --sync "$id" || fail "the probe window took no focus"
xdotool keydown Insert sleep 1.5 keyup Insert
wait_for_line "$out" "hit -20992"
hits=$(grep '^hit' "$out" | tr '\n' ' ')
[[ "$hits" =~ ^(hit\ 20992\ ){4,}hit\ -20992\ $ ]] || fail "Insert held: $hits"
[ "$(grep '^insert' "$out" | tr '\n' ' ')" = "insert 1 " ] ||
    fail "Insert mode: $(grep '^insert' "$out" | tr '\n' ' ')"
echo "key state passed"
