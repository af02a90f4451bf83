#!/usr/bin/env bash
# The window at the desktop's scale, on a bare X server and under openbox: GDK_SCALE, then the
# XSETTINGS value Gdk/WindowScalingFactor (Debian's xsettingsd), then Xft.dpi / 96 from the
# resource database (xrdb), rounded, and no larger than fits the screen or the work area.
# The first window is the text screen's 640x400 at the scale; the picture's window is
# 640x480 at the scale, every screen pixel an s x s block of the exact picture's pixel; the
# scale is followed within a second while the program waits at its prompt; garbage values
# are ignored without a word. Under openbox, a resized window comes back to the scaled size,
# and the full-screen cycle returns to it.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
render_expected

# The expected picture with every pixel an s x s block: $work_dir/expected<s>.png.
for s in 2 3; do
    convert "$expected" -filter point -resize "$((100 * s))%" "$work_dir/expected$s.png"
done
cp "$expected" "$work_dir/expected1.png"

# Xft.dpi in the resource database, as desktops set it; "none" removes the database.
set_dpi() {
    if [ "$1" = none ]; then
        xrdb -remove
    else
        echo "Xft.dpi: $1" | xrdb -nocpp -merge
    fi
}

# Without a window manager nothing places the window: moved to the corner so that all of it
# is on the screen to be grabbed.
window_manager=""
show_window() {
    [ -n "$window_manager" ] || place_window "$program_window"
}

# shows_scaled <s>: the window is the scaled picture in every pixel.
shows_scaled() {
    size_is "$program_window" "$((640 * $1))x$((480 * $1))" && grab "$work_dir/now.png" &&
        [ "$(differing_pixels "$work_dir/now.png" "$work_dir/expected$1.png")" = 0 ]
}

wait_for_scaled() {
    poll 30 shows_scaled "$1" ||
        fail "$2: the window is $(window_size "$program_window"), $(differing_pixels \
            "$work_dir/now.png" "$work_dir/expected$1.png") pixels differ from the picture at scale $1"
}

# followed_within_a_second <what> <s> <command ...>: the command changes the desktop's scale;
# within a second the window has the new size, and then shows the picture at that scale.
followed_within_a_second() {
    local what=$1 s=$2 size=$((640 * $2))x$((480 * $2)) started
    shift 2
    started=$(date +%s%3N)
    "$@"
    until size_is "$program_window" "$size"; do
        (($(date +%s%3N) - started <= 1000)) ||
            fail "$what: after 1 s the window is $(window_size "$program_window"), not $size"
        sleep 0.02
    done
    show_window
    wait_for_scaled "$s" "$what"
    echo "ok: $what ($env_name)"
}

# launch_scaled <what> <WxH> [VAR=value ...]: the real program, whose first window, made
# before any frame, is the text screen's 640x400 at the scale, and whose window then takes
# the picture's size WxH.
launch_scaled() {
    local what=$1 width=${2%x*} height=${2#*x}
    picture_window=$2
    shift 2
    : >"$work_dir/first"
    "$probe" firstsize Untitled >>"$work_dir/first" &
    started_pids+=($!)
    wait_for_line "$work_dir/first" ready
    launch_program "$program" "$@"
    poll 5 first_line_count || fail "$what: the probe saw no window 'Untitled' made"
    local first=${width}x$((height * 400 / 480))
    [ "$(tail -n1 "$work_dir/first")" = "$first" ] ||
        fail "$what: the first window was $(tail -n1 "$work_dir/first"), not $first"
}

first_line_count() {
    [ "$(wc -l <"$work_dir/first")" = 2 ]
}

# sized <what> <WxH> [VAR=value ...]: launch_scaled; the program runs on without a word on
# stderr, and is then ended.
sized() {
    local what=$1
    launch_scaled "$@"
    expect_running "$what"
    [ ! -s "$work_dir/program.out" ] || fail "$what: wrote $(cat "$work_dir/program.out")"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    echo "ok: $what, first $(tail -n1 "$work_dir/first") ($env_name)"
}

on_the_large_screen() {
    set_dpi 192
    launch_scaled "Xft.dpi 192" 1280x960
    echo "ok: Xft.dpi 192: the first window is 1280x800, before the first frame ($env_name)"
    show_window
    wait_for_scaled 2 "Xft.dpi 192"
    echo "ok: Xft.dpi 192: 1280x960, every 2x2 block the exact picture's pixel ($env_name)"

    if [ -n "$window_manager" ]; then
        xdotool windowsize "$program_window" 900 700
        poll 5 shows_scaled 2 ||
            fail "resized to 900x700: the window is $(window_size "$program_window")"
        echo "ok: resized to 900x700, the window comes back to 1280x960 ($env_name)"
        wait_for_focus "$program_window" "the scaled window"
        xdotool key alt+Return
        poll 10 size_is "$program_window" 2560x1600 ||
            fail "Alt+Enter: the window is $(window_size "$program_window"), not the screen"
        "$probe" sizes "$program_window" >"$work_dir/sizes" &
        started_pids+=($!)
        wait_for_line "$work_dir/sizes" ready
        for _ in 2 3 4 5; do xdotool key alt+Return; done
        poll 10 shows_scaled 2 ||
            fail "five Alt+Enter presses: the window is $(window_size "$program_window")"
        ! grep -qx 640x480 "$work_dir/sizes" ||
            fail "leaving full screen, the window passed through 640x480"
        echo "ok: full screen covers the screen, and the cycle returns to 1280x960 ($env_name)"
    fi

    followed_within_a_second "Xft.dpi 96 at the prompt: 640x480" 1 set_dpi 96
    followed_within_a_second "Xft.dpi 288 at the prompt: 1920x1440" 3 set_dpi 288
    if [ -n "$window_manager" ]; then
        wait_for_focus "$program_window" "the scaled window"
    else
        take_window "$program_window"
    fi
    xdotool key space
    expect_exit "a key at the prompt of the scaled window ends the program ($env_name)"

    set_dpi 192
    sized "GDK_SCALE=3 over Xft.dpi 192: 1920x1440" 1920x1440 GDK_SCALE=3
    sized "GDK_SCALE=1 over Xft.dpi 192: 640x480" 640x480 GDK_SCALE=1
    set_dpi 288
    for value in x 0 2.5; do
        sized "GDK_SCALE=$value is ignored: Xft.dpi 288 gives 1920x1440" 1920x1440 \
            GDK_SCALE="$value"
    done
    for value in abc 0 -96 1e9; do
        set_dpi "$value"
        sized "Xft.dpi $value is ignored: 640x480" 640x480
    done
    set_dpi none
}

# A 1280x1024 screen: Xft.dpi 384 asks for 4, and 2 is the largest scale that fits. Under a
# window manager, the work area counts: with a panel 100 pixels high the picture fits only
# at scale 1, and once the panel goes, at 2.
on_the_small_screen() {
    set_dpi 384
    sized "Xft.dpi 384 on 1280x1024: 1280x960" 1280x960
    [ -n "$window_manager" ] || return 0
    "$probe" dock 100 >"$work_dir/dock" &
    local dock_pid=$!
    started_pids+=("$dock_pid")
    poll 5 work_area_is 1280 924 || fail "the panel left the work area $(xprop -root _NET_WORKAREA)"
    picture_window=640x480
    launch_program "$program"
    echo "ok: Xft.dpi 384 on 1280x1024 above a panel 100 pixels high: 640x480 ($env_name)"
    followed_within_a_second "the panel goes: 1280x960" 2 kill "$dock_pid"
    wait_for_focus "$program_window" "the window without the panel"
    xdotool key space
    expect_exit "a key at the prompt ends the program ($env_name)"
}

work_area_is() {
    xprop -root _NET_WORKAREA | grep -q "= 0, 0, $1, $2\(,\|$\)"
}

for env_name in "bare X server" openbox; do
    start_xvfb 2560x1600
    [ "$env_name" = openbox ] && start_window_manager && window_manager=openbox
    on_the_large_screen
    kill_xvfb
    start_xvfb 1280x1024
    [ "$env_name" = openbox ] && start_window_manager
    on_the_small_screen
    kill_xvfb
done

# XSETTINGS, from Debian's xsettingsd, comes before Xft.dpi and is followed when it changes,
# when its owner goes and when a new one comes.
env_name="bare X server, xsettingsd"
window_manager=""
start_xvfb 2560x1600
set_dpi 288
xsettings() {
    echo "Gdk/WindowScalingFactor $1" >"$work_dir/xsettings.conf"
}
start_xsettings() {
    xsettings "$1"
    xsettingsd -c "$work_dir/xsettings.conf" >"$work_dir/xsettingsd.log" 2>&1 &
    xsettingsd_pid=$!
    started_pids+=("$xsettingsd_pid")
}
start_xsettings 2
wait_for_line "$work_dir/xsettingsd.log" "xsettingsd: Took ownership of selection _XSETTINGS_S0"
picture_window=1280x960
launch_program "$program"
show_window
wait_for_scaled 2 "Gdk/WindowScalingFactor 2 over Xft.dpi 288"
echo "ok: Gdk/WindowScalingFactor 2 over Xft.dpi 288: 1280x960 ($env_name)"
reload_xsettings() {
    xsettings "$1"
    kill -HUP "$xsettingsd_pid"
}
followed_within_a_second "Gdk/WindowScalingFactor changed to 1: 640x480" 1 reload_xsettings 1
stop_xsettings() {
    kill "$xsettingsd_pid"
}
followed_within_a_second "the XSETTINGS owner ends: Xft.dpi 288 gives 1920x1440" 3 stop_xsettings
followed_within_a_second "a new XSETTINGS owner with 2: 1280x960" 2 start_xsettings 2
kill_xvfb

# GNOME's window manager on X11. It ends with its X server, and its D-Bus session with it.
env_name="mutter"
window_manager=mutter
start_xvfb 2560x1600
set_dpi 192
dbus-run-session -- mutter --x11 --replace >"$work_dir/mutter.log" 2>&1 &
mutter_managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
poll 30 mutter_managing || fail "mutter did not start: $(cat "$work_dir/mutter.log")"
launch_scaled "Xft.dpi 192" 1280x960
wait_for_scaled 2 "Xft.dpi 192"
echo "ok: Xft.dpi 192: 1280x960, every 2x2 block the exact picture's pixel ($env_name)"
followed_within_a_second "Xft.dpi 96 at the prompt: 640x480" 1 set_dpi 96
wait_for_focus "$program_window" "the window under mutter"
xdotool key space
expect_exit "a key at the prompt ends the program ($env_name)"
echo "scale passed"
