#!/usr/bin/env bash
# A window manager that insists on its own size, as tiling managers do: it grants each
# configure request and puts its own size back at once. The manager here is a stand-in
# (the probe's "insist"), as no real manager that behaves so is packaged for the tests.
# The program asks for a size at most once a second, stops after three requests the
# manager undid, and asks again, as rarely, once the size it wants changes (here the scale,
# at the prompt, where no new frame comes to present).
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_xvfb 2560x1600

"$probe" insist 800 600 >"$work_dir/requests" &
started_pids+=($!)
wait_for_line "$work_dir/requests" ready

# The program asks for a size with one request of its own and one of the window library
# right after it: requests less than 300 ms apart are one ask. Prints "WxH ms" per ask.
asks() {
    awk '$1 == "request" {if (!seen || $3 - last > 300) print $2, $3; seen = 1; last = $3}' \
        "$work_dir/requests"
}

asks_for() {
    asks | awk -v size="$1" '$1 == size'
}

asked_for() {
    [ -n "$(asks_for "$1")" ]
}

# expect_asks <what> <WxH>: the size is asked for three times, at least a second apart (less a
# little for the two processes' clocks), and then no more. Three asks take 2 s from the
# first, and a fourth would come a second after the third: the asks are counted 4.5 s after
# the first, an absence that no state shows earlier.
expect_asks() {
    local what=$1 size=$2 count
    poll 5 asked_for "$size" || fail "$what: $size was never asked for: $(asks | tr '\n' ' ')"
    sleep 4.5
    count=$(grep -c "^request $size " "$work_dir/requests")
    ((count <= 6)) || fail "$what: $count requests for $size, more than two for each of three asks"
    count=$(asks_for "$size" | wc -l)
    ((count == 3)) || fail "$what: $count asks for $size: $(asks | tr '\n' ' ')"
    asks_for "$size" | awk '{if (NR > 1 && $2 - last < 900) exit 1; last = $2}' ||
        fail "$what: asks less than a second apart: $(asks_for "$size" | tr '\n' ' ')"
    echo "ok: $what: three asks for $size, a second or more apart, then none"
}

"$program" >"$work_dir/program.out" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
program_window=$(find_window '^Untitled$')
[ -n "$program_window" ] || fail "no window 'Untitled': $(cat "$work_dir/program.out")"
expect_asks "the picture's size" 640x480
size_is "$program_window" 800x600 || fail "the manager's size is $(window_size "$program_window")"

echo "Xft.dpi: 192" | xrdb -nocpp -merge
expect_asks "the new scale's size" 1280x960
expect_running "an insisting manager"
echo "insisting manager passed"
