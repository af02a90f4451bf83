#!/usr/bin/env bash
# Builds the program and runs it: in a window when a display is reachable, otherwise
# headless, writing the finished picture to mandelbrot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec build/release/mandelbrot "$@"
fi
echo "No display: running headless."
build/release/mandelbrot-snapshot mandelbrot.png
echo "Picture written to $(pwd)/mandelbrot.png"
