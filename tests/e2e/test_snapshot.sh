#!/usr/bin/env bash
# The headless run: a relative output path lands where the program was started (start-up
# moves to the executable's folder), and an unwritable path fails with exit code 1.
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
echo "snapshot: 2 passed, 0 failed"
