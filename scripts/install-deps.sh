#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the two programs need to build and
# run, and with --test also those of the tests, the checks and the package (scripts/test.sh),
# with the cross builds for the other processors (arm64 and i386 beside this machine's own:
# their compilers, their multiarch libraries and qemu to run them).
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
foreign=()
if [ "${1:-}" = --test ]; then
    declare -A cross_compiler=([arm64]=g++-aarch64-linux-gnu [i386]=g++-i686-linux-gnu)
    for arch in arm64 i386; do
        [ "$arch" != "$(dpkg --print-architecture)" ] || continue
        foreign+=("$arch")
        packages+=("${cross_compiler[$arch]}")
        for p in freeglut3-dev libglew-dev libglu1-mesa-dev libpng-dev libx11-dev libgtest-dev \
            libbenchmark-dev; do
            packages+=("$p:$arch")
        done
    done
    packages+=(qemu-user)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    for arch in "${foreign[@]}"; do
        dpkg --print-foreign-architectures | grep -qx "$arch" ||
            "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    done
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
