#!/usr/bin/env bash
# Builds the two programs alone (no tests) and runs one: in a window when a display is
# reachable, otherwise headless, writing the finished picture to mandelbrot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset programs >/dev/null
cmake --build --preset programs --target mandelbrot mandelbrot-snapshot
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec build/programs/mandelbrot "$@"
fi
echo "No display: running headless."
build/programs/mandelbrot-snapshot mandelbrot.png
echo "Picture written to $(pwd)/mandelbrot.png"
