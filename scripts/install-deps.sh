#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config freeglut3-dev libglew-dev libglu1-mesa-dev
    libpng-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils
    imagemagick openbox weston xwayland wmctrl xauth x11-xkb-utils x11-xserver-utils
    dpkg-dev file desktop-file-utils groff-base clang libclang-rt-14-dev
    clang-format clang-tidy)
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
