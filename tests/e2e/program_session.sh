# Shared by the end-to-end scripts that drive the real program: a private Xvfb, the expected
# picture from the snapshot, starting the program and watching its window and its end.
# Source it with $1 = path of `mandelbrot`, $2 = path of `mandelbrot-snapshot`.
source "$(dirname "${BASH_SOURCE[0]}")/../backends/x11/xvfb_session.sh" "$1"

program="$1"
snapshot="$2"
slowed_program="$(dirname "$1")/mandelbrot-e2e-program"
expected="$work_dir/expected.png"
# Milliseconds the slowed program sleeps per column: a scan of five to six seconds.
column_delay_ms=8

program_pid=""
program_window=""

# Renders the expected picture (the screen with the prompt) headless.
render_expected() {
    [ -x "$slowed_program" ] || fail "no $slowed_program"
    env -u DISPLAY "$snapshot" "$expected" >"$work_dir/snapshot.out" 2>&1 ||
        fail "the snapshot failed: $(cat "$work_dir/snapshot.out")"
}

# Starts Xvfb and renders the expected picture.
start_session() {
    start_xvfb
    render_expected
}

# True while the process runs; a zombie that nobody has waited for yet counts as ended.
process_running() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

process_ended() {
    ! process_running "$1"
}

window_gone() {
    ! xwininfo -id "$1" >/dev/null 2>&1
}

window_mapped() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Places the window and gives it the keyboard: without a window manager nothing has the
# focus.
take_window() {
    place_window "$1"
    timeout 5 xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"
}

# The size the program's window takes for the picture: 640x480 times the desktop's scale.
picture_window=640x480

# launch_program <binary> [VAR=value ...]: runs it with the variables set and waits for its
# window "Untitled" at $picture_window; placing and focusing it is left to the window
# manager.
launch_program() {
    local binary=$1
    shift
    env "$@" "$binary" >"$work_dir/program.out" 2>&1 &
    program_pid=$!
    started_pids+=("$program_pid")
    program_window=$(find_window '^Untitled$')
    [ -n "$program_window" ] || fail "no window 'Untitled': $(cat "$work_dir/program.out")"
    poll 15 size_is "$program_window" "$picture_window" ||
        fail "the window is $(window_size "$program_window"), expected $picture_window"
}

# start_program <binary> [VAR=value ...]: launch_program, then takes the window, which on
# a bare X server nobody else places or focuses.
start_program() {
    launch_program "$@"
    take_window "$program_window"
}

# Grabs the program window's pixels into a PNG.
grab() {
    import -window "$program_window" "png24:$1"
}

# Number of pixels in which two pictures differ.
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

# True when the window shows exactly the expected picture.
shows_expected() {
    grab "$work_dir/now.png" && [ "$(differing_pixels "$work_dir/now.png" "$expected")" = 0 ]
}

# Waits up to $1 seconds (default 30) for the finished picture with the prompt.
wait_for_prompt() {
    poll "${1:-30}" shows_expected ||
        fail "the window never showed the expected picture: $(differing_pixels \
            "$work_dir/now.png" "$expected") pixels differ"
}

# Fails unless the program is still drawing: its window does not show the final picture.
expect_drawing() {
    grab "$work_dir/drawing.png"
    [ "$(differing_pixels "$work_dir/drawing.png" "$expected")" != 0 ] ||
        fail "$1: the picture was already finished (machine too slow for the slowed program?)"
}

expect_running() {
    process_running "$program_pid" || fail "$1: the program ended: $(cat "$work_dir/program.out")"
}

# expect_exit <what> [seconds]: the program ends with exit code 0 within the time, and its
# window stays mapped until the process has ended.
expect_exit() {
    local what=$1 tries=$((${2:-5} * 20)) code=0
    for _ in $(seq "$tries"); do
        # Window first: gone while the process still runs afterwards means it vanished early.
        if ! window_mapped "$program_window" && process_running "$program_pid"; then
            fail "$what: the window vanished before the process ended"
        fi
        process_running "$program_pid" || break
        sleep 0.05
    done
    process_running "$program_pid" && fail "$what: still running after ${2:-5} s"
    wait "$program_pid" || code=$?
    [ "$code" = 0 ] || fail "$what: exit code $code: $(cat "$work_dir/program.out")"
    echo "ok: $what"
}

# Hex RGB colours of pixels "x,y" of a PNG.
png_pixels() {
    local file=$1
    shift
    local format=""
    for xy in "$@"; do format+="%[hex:p{$xy}] "; done
    convert "$file" -format "${format% }" info:
}

# The distinct colours (hex RGB, sorted) of the rectangle w x h at x, y of a PNG.
region_colours() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -unique-colors txt:- |
        sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' ' | sed 's/ $//'
}

# Hex RGB of entry i of the default VGA palette, from its rules: 16 standard colours, a grey
# ramp, nine runs of 24 hues over five 6-bit levels each, black at the end.
palette_colour() {
    local i=$1
    local standard=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
        555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
    local grey=(0 5 8 11 14 17 20 24 28 32 36 40 45 50 56 63)
    local runs=("0 16 31 47 63" "31 39 47 55 63" "45 49 54 58 63" "0 7 14 21 28"
        "14 17 21 24 28" "20 22 24 26 28" "0 4 8 12 16" "8 10 12 14 16" "11 12 13 15 16")
    # Level numbers (red green blue) of the 24 hues, from blue once around the circle.
    local hues=(004 104 204 304 404 403 402 401 400 410 420 430 440 340 240 140
        040 041 042 043 044 034 024 014)
    local r g b
    if ((i < 16)); then
        echo "${standard[i]}"
        return
    elif ((i < 32)); then
        r=${grey[i - 16]} g=$r b=$r
    elif ((i < 248)); then
        local levels hue=${hues[(i - 32) % 24]}
        read -ra levels <<<"${runs[(i - 32) / 24]}"
        r=${levels[${hue:0:1}]} g=${levels[${hue:1:1}]} b=${levels[${hue:2:1}]}
    else
        r=0 g=0 b=0
    fi
    # round(v * 255 / 63); the division never ends in exactly one half.
    printf '%02X%02X%02X\n' $(((r * 510 + 63) / 126)) $(((g * 510 + 63) / 126)) \
        $(((b * 510 + 63) / 126))
}
