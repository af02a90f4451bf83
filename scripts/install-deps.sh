#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the two programs need to build and
# run, and with --test also those of the tests, the checks and the package (scripts/test.sh).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config freeglut3-dev libglew-dev libglu1-mesa-dev
    libpng-dev libx11-dev x11-utils)
if [ "${1:-}" = --test ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick openbox weston
        xwayland wmctrl xauth x11-xkb-utils x11-xserver-utils dpkg-dev file desktop-file-utils
        groff-base lintian appstream clang libclang-rt-14-dev clang-format clang-tidy python3
        xsettingsd mutter dbus-daemon)
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--test]" >&2
    exit 2
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
