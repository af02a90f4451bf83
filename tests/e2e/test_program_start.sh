#!/usr/bin/env bash
# What a user meets first: --help and --version alone answer without a display, any other
# command line is the program's own, and a display that cannot be opened or has no OpenGL
# ends the program with exit code 1 and one last line on stderr instead of a crash or a hang:
# the display of $DISPLAY or the one -display names, as the window library reads it.
source "$(dirname "$0")/program_session.sh" "$1" "$2"

# expect_answer <what> <argument> <first line of stdout>
expect_answer() {
    local code=0
    timeout 10 env -u DISPLAY "$program" "$2" >"$work_dir/out" 2>"$work_dir/err" || code=$?
    [ "$code" = 0 ] || fail "$1: exit code $code: $(cat "$work_dir/err")"
    [ "$(head -n1 "$work_dir/out")" = "$3" ] || fail "$1: printed $(head -n1 "$work_dir/out")"
    [ ! -s "$work_dir/err" ] || fail "$1: wrote to stderr: $(cat "$work_dir/err")"
    echo "ok: $1"
}

expect_answer "--help alone prints usage" --help "Usage: mandelbrot [ARGUMENT...]"
version=$(sed -n 's/^project(mandelbrot VERSION \([^ ]*\) .*/\1/p' \
    "$(dirname "$0")/../../CMakeLists.txt")
expect_answer "--version alone prints the version" --version "mandelbrot $version"

# expect_failed_start <what> <last line, a pattern> <env arguments...> [-- <program
# arguments...>]: exit code 1, nothing on stdout, and that last line on stderr.
expect_failed_start() {
    local what=$1 line=$2 code=0 settings=()
    shift 2
    while (($#)) && [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    (($#)) && shift
    timeout 30 env "${settings[@]}" "$program" "$@" >"$work_dir/out" 2>"$work_dir/err" || code=$?
    [ "$code" = 1 ] || fail "$what: exit code $code: $(cat "$work_dir/err")"
    [ ! -s "$work_dir/out" ] || fail "$what: wrote to stdout: $(cat "$work_dir/out")"
    # shellcheck disable=SC2053 # the line is a pattern
    [[ "$(tail -n1 "$work_dir/err")" == $line ]] ||
        fail "$what: last line on stderr: $(tail -n1 "$work_dir/err")"
    echo "ok: $what"
}

# expect_no_display <what> <reason, a pattern> <arguments as above>: the last line gives the
# reason and the way without a display.
expect_no_display() {
    local what=$1 reason=$2
    shift 2
    expect_failed_start "$what" \
        "mandelbrot: $reason; mandelbrot-snapshot draws the picture without a display" "$@"
}

# A local TCP port of the display 127.0.0.1:N (port 6000 + N) that nobody listens on...
closed_port=$(perl -MIO::Socket::INET -e \
    '$s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0) or die $!;
     print $s->sockport, "\n"')
# ...and one that takes connections and never answers.
perl -MIO::Socket::INET -e '$| = 1;
    $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 5) or die $!;
    print $s->sockport, "\n"; sleep 120' >"$work_dir/silent_port" &
started_pids+=($!)
poll 5 test -s "$work_dir/silent_port" || fail "no silent listener"
silent_port=$(cat "$work_dir/silent_port")

# A server that refuses clients without its cookie.
xauth -f "$work_dir/cookie" add :0 MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" \
    2>/dev/null
Xvfb -displayfd 4 -auth "$work_dir/cookie" -nolisten tcp 4>"$work_dir/locked_display" \
    2>"$work_dir/locked_xvfb.log" &
started_pids+=($!)
poll 10 test -s "$work_dir/locked_display" || fail "Xvfb with a cookie did not start"
locked=":$(head -n1 "$work_dir/locked_display")"

# A server without OpenGL, as some remote and VNC servers are.
Xvfb -displayfd 5 -extension GLX -nolisten tcp 5>"$work_dir/plain_display" \
    2>"$work_dir/plain_xvfb.log" &
started_pids+=($!)
poll 10 test -s "$work_dir/plain_display" || fail "Xvfb without GLX did not start"
plain=":$(head -n1 "$work_dir/plain_display")"

# A server with OpenGL whose second screen, 8 bits deep, has no visual OpenGL can draw in.
Xvfb -displayfd 6 -screen 0 640x480x24 -screen 1 640x480x8 -nolisten tcp \
    6>"$work_dir/mixed_display" 2>"$work_dir/mixed_xvfb.log" &
started_pids+=($!)
poll 10 test -s "$work_dir/mixed_display" || fail "Xvfb with two screens did not start"
mixed=":$(head -n1 "$work_dir/mixed_display")"

closed="127.0.0.1:$((closed_port - 6000))"
silent="127.0.0.1:$((silent_port - 6000))"
expect_no_display "DISPLAY unset" "no X display: DISPLAY is not set" -u DISPLAY
expect_no_display "DISPLAY empty" "no X display: DISPLAY is not set" DISPLAY=
expect_no_display "nobody listens" "cannot open the X display \"$closed\"" DISPLAY="$closed"
expect_no_display "the server refuses the client" "cannot open the X display \"$locked\"" \
    DISPLAY="$locked" XAUTHORITY=/dev/null
expect_no_display "the server never answers" \
    "the X display \"$silent\" did not answer within 10 s" DISPLAY="$silent"
expect_no_display "the server has no OpenGL" \
    "the X display \"$plain\" has no OpenGL (GLX extension)" DISPLAY="$plain"
expect_no_display "-display names a server without OpenGL, DISPLAY unset" \
    "the X display \"$plain\" has no OpenGL (GLX extension)" -u DISPLAY -- -display "$plain"
expect_no_display "-display names it, DISPLAY a server with OpenGL" \
    "the X display \"$plain\" has no OpenGL (GLX extension)" DISPLAY="$mixed" -- -display "$plain"
expect_failed_start "-display without a name" \
    "mandelbrot: -display is not followed by a display name" DISPLAY="$mixed" -- -display
expect_no_display "a screen without a double-buffered RGBA visual" \
    "the X display \"$mixed.1\" has no double-buffered RGBA OpenGL visual with a depth buffer" \
    -u DISPLAY -- -display "$mixed.1"
# Indirect rendering, which the server refuses as servers do by default: the window library
# reports the failed context through its error callback.
expect_no_display "an error the window library reports" \
    "no OpenGL window on the X display \"$mixed\" (freeglut: *)" -u DISPLAY \
    LIBGL_ALWAYS_INDIRECT=1 -- -display "$mixed"

# With any other command line, even one made of the two options, the program starts.
start_xvfb
"$program" --help --version >"$work_dir/program.out" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
[ -n "$(find_window '^Untitled$')" ] ||
    fail "--help --version did not start the program: $(cat "$work_dir/program.out")"
echo "ok: two options together are the program's command line"
echo "start passed"
