#!/usr/bin/env bash
# The texture upload's way down when the driver refuses the frame's texture: a copy padded
# to powers of two, then mipmaps scaled down to what the driver holds, then an alert with
# the driver's error, or with GLU's when GLU fails before it reaches the driver. The first
# step runs on the real driver with non-power-of-two textures taken away; Mesa cannot be
# given a smaller texture limit, so the others run with the probe's stand-in for one
# (tests/backends/x11/texture_size_limit.cpp), and GLU's own failure with the probe's
# stand-in for it (tests/backends/x11/mipmap_failure.cpp).
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

# start_probe <probe arguments after "present": texture side limit and more, empty for
# none> [VAR=value ...]
start_probe() {
    # shellcheck disable=SC2086 # the arguments are words
    env "${@:2}" "$probe" present $1 >"$work_dir/probe.out" 2>&1 &
    probe_pid=$!
    started_pids+=("$probe_pid")
    id=$(find_window '^Untitled$')
    [ -n "$id" ] || fail "no probe window: $(cat "$work_dir/probe.out")"
    place_window "$id"
}

stop_probe() {
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
}

# True when an alert is open and shows exactly the reference picture $1.
alert_shows() {
    box=$(xdotool search --name '^Alert$' 2>/dev/null | head -n1) && [ -n "$box" ] &&
        import -window "$box" "png24:$work_dir/alert.png" 2>/dev/null &&
        [ "$(compare -metric AE "$work_dir/alert.png" "$1" null: 2>&1 || true)" = 0 ]
}

no_alert() {
    [ -z "$(xdotool search --name '^Alert$' 2>/dev/null)" ]
}

# shellcheck disable=SC2086 # the pixels are words
shows() {
    size_is "$id" 640x480 && [ "$(window_colours "$id" $1)" = "$2" ]
}

# The frame is red on the left, blue on the right, green in the bottom 40 rows. Sharp, the
# pixels on both sides of the red-blue edge keep their colours; smoothed, they mix them.
# what | texture side limit (empty: the driver's own) | environment | pixels | their colours
cases=(
    "without non-power-of-two textures, a padded copy shows the frame 1:1 and sharp||MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_non_power_of_two|0,0 319,10 320,10 10,439 10,440 639,479|red red blue red green green"
    "with textures up to 512, mipmaps scaled down show the frame smoothed|512||10,10 319,10 320,10 630,10 10,470|red red+blue red+blue blue green"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what limit environment pixels colours <<<"$entry"
    # shellcheck disable=SC2086 # the environment is words
    start_probe "$limit" $environment
    # shellcheck disable=SC2086 # the pixels are words
    poll 5 shows "$pixels" "$colours" ||
        fail "$what: $(window_size "$id"), $(window_colours "$id" $pixels), expected $colours"
    stop_probe
    echo "ok: $what"
done

# No texture at all: an alert names the failed step, a second one the error, and the window
# host goes on. Each is compared with a box of that text, drawn once.
# what | probe arguments | the two alerts' texts
no_texture_cases=(
    "the driver refuses every texture: its error, 1281 (invalid value)|0|gluBuild2DMipmaps failed|1281"
    "GLU fails before it reaches the driver: GLU's error, 100902 (out of memory)|0 mipmaps-fail|gluBuild2DMipmaps failed|100902"
)
# The reference picture of an alert with this text, drawn on first need.
declare -A references=()
reference_count=0
reference_of() {
    [ -n "${references[$1]:-}" ] && return 0
    reference_count=$((reference_count + 1))
    references[$1]="$work_dir/reference$reference_count.png"
    "$probe" box 0 Alert "$1" >/dev/null &
    started_pids+=($!)
    local reference
    reference=$(find_window '^Alert$')
    [ -n "$reference" ] || fail "the reference alert '$1' did not open"
    grab_drawn_box "$reference" "${references[$1]}"
    xdotool windowclose "$reference"
    wait "${started_pids[-1]}" || true
}
for entry in "${no_texture_cases[@]}"; do
    IFS='|' read -r what arguments first second <<<"$entry"
    alerts=("$first" "$second")
    for text in "${alerts[@]}"; do reference_of "$text"; done
    start_probe "$arguments"
    for i in 0 1; do
        # Each box may get the window id of the one before: told apart by what they show.
        poll 10 alert_shows "${references[${alerts[i]}]}" ||
            fail "$what: no alert saying '${alerts[i]}': $(cat "$work_dir/probe.out")"
        wait_for_focus "$box" "the alert '${alerts[i]}'"
        xdotool key Return
    done
    poll 5 no_alert || fail "$what: the last alert did not close"
    kill -0 "$probe_pid" 2>/dev/null || fail "$what: the window host ended"
    stop_probe
    echo "ok: $what: two alerts, and the window host goes on"
done
echo "textures passed"
