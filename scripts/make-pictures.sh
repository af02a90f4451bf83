#!/usr/bin/env bash
# Remakes the pictures made from the program's own output: the README screenshot (the
# snapshot of the finished screen) and the desktop icons, squares cut from it above the
# prompt row. Argument: a mandelbrot-snapshot to use; without one, the release build's.
set -euo pipefail
cd "$(dirname "$0")/.."
snapshot=${1:-}
if [ -z "$snapshot" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target mandelbrot-snapshot
    snapshot=build/release/mandelbrot-snapshot
fi
"$snapshot" docs/screenshot.png
for size in 48 128 256; do
    # Without ancillary chunks the files only change when the picture does.
    convert docs/screenshot.png -crop 464x464+84+0 +repage -filter Lanczos \
        -resize "${size}x${size}" -strip -define png:exclude-chunks=date,time \
        "png24:packaging/icons/mandelbrot-$size.png"
done
echo "Written docs/screenshot.png and packaging/icons/mandelbrot-{48,128,256}.png"
