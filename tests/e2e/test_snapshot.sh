#!/usr/bin/env bash
# The headless run: a relative output path lands where the program was started (start-up
# moves to the executable's folder), an unwritable path fails with exit code 1, and an
# unknown option or a second path is refused with exit code 2 before anything is drawn.
set -euo pipefail
snapshot=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

timeout 60 "$snapshot" picture.png
[ -s picture.png ] || { echo "FAIL: picture.png was not written where the run started" >&2; exit 1; }
size=$(identify -format '%wx%h %[channels]' picture.png)
[ "$size" = "640x480 srgb" ] || { echo "FAIL: picture is $size" >&2; exit 1; }

status=0
timeout 60 "$snapshot" "$work/missing-folder/picture.png" 2>"$work/error.txt" || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: unwritable path ended with $status, not 1" >&2; exit 1; }
grep -q "cannot write the picture" "$work/error.txt" || { echo "FAIL: no error text" >&2; exit 1; }
for arguments in "--output=x.png" "first.png second.png" "-"; do
    status=0
    # shellcheck disable=SC2086 # the arguments split on purpose
    timeout 60 "$snapshot" $arguments 2>"$work/error.txt" || status=$?
    [ "$status" -eq 2 ] || { echo "FAIL: '$arguments' ended with $status, not 2" >&2; exit 1; }
    grep -q "mandelbrot-snapshot --help" "$work/error.txt" ||
        { echo "FAIL: '$arguments' gave no hint: $(cat "$work/error.txt")" >&2; exit 1; }
    [ ! -e "$work/first.png" ] || { echo "FAIL: '$arguments' wrote first.png" >&2; exit 1; }
done
echo "snapshot: 3 passed, 0 failed"
