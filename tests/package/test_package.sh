#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks its files and dependencies, unpacks
# it into a scratch root (it is never installed) and runs the unpacked snapshot, which must
# draw exactly the picture of the build's own.
# Arguments: the build directory, the build's mandelbrot-snapshot.
set -euo pipefail
build=$(realpath "$1")
snapshot=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check <what> <command...>: counts a failed check and goes on, so one run shows them all.
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what" >&2
        failures=$((failures + 1))
    fi
}

cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 20 "$work/cpack.log")"
debs=("$work"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

# Files with their modes and owners; directories are left out.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3 >"$work/files"
cat >"$work/expected-files" <<'LIST'
-rwxr-xr-x root/root ./usr/bin/mandelbrot
-rwxr-xr-x root/root ./usr/bin/mandelbrot-snapshot
-rw-r--r-- root/root ./usr/share/applications/mandelbrot.desktop
-rw-r--r-- root/root ./usr/share/doc/mandelbrot/LICENSE
-rw-r--r-- root/root ./usr/share/doc/mandelbrot/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/man/man1/mandelbrot-snapshot.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/mandelbrot.1.gz
LIST
check "file list" diff -u "$work/expected-files" "$work/files"
check "directories are 0755" bash -c "! dpkg-deb -c '$deb' | awk '\$1 ~ /^d/ && \$1 != \"drwxr-xr-x\"' | grep -q ."
check "package name" test "$(field Package)" = mandelbrot
check "section" test "$(field Section)" = graphics
check "description keeps its lines whole" bash -c "! dpkg-deb -f '$deb' Description | grep -q '^ *;'"

# Depends as dpkg-shlibdeps finds it: a package for every library family the programs link
# (the names carry sonames and differ between releases; GL may come through GLVND).
depends=$(field Depends)
echo "Depends: $depends"
depends_on() {
    tr ',|' '\n\n' <<<"$depends" | grep -Eq "^ *($1)[a-z0-9.+-]*( |$)"
}
for library in 'freeglut3|libglut' libglew 'libgl1|libglx0|libopengl0' libglu1 libpng libx11-6 \
    libc6 'libstdc\+\+6'; do
    check "depends on $library" depends_on "$library"
done

root="$work/root"
dpkg -x "$deb" "$root"
check "unpacked programs find all their libraries" bash -c \
    "! ldd '$root/usr/bin/mandelbrot' '$root/usr/bin/mandelbrot-snapshot' | grep -q 'not found'"
check "desktop entry is valid" bash -c \
    "out=\$(desktop-file-validate '$root/usr/share/applications/mandelbrot.desktop' 2>&1) &&
     ! grep -Eq 'error|warning' <<<\"\$out\""
for line in 'Exec=mandelbrot' 'Icon=mandelbrot' 'Categories=Graphics;Education;'; do
    check "desktop entry has $line" grep -qx "$line" "$root/usr/share/applications/mandelbrot.desktop"
done
for size in 48 128 256; do
    check "icon ${size}x$size" test "$(identify -format '%wx%h' \
        "$root/usr/share/icons/hicolor/${size}x$size/apps/mandelbrot.png")" = "${size}x$size"
done
for page in mandelbrot mandelbrot-snapshot; do
    check "man page $page renders without warnings" bash -c \
        "out=\$(zcat '$root/usr/share/man/man1/$page.1.gz' | groff -man -ww -z 2>&1) && [ -z \"\$out\" ]"
done

# The unpacked snapshot: help, version and the picture itself.
unpacked="$root/usr/bin/mandelbrot-snapshot"
check "snapshot --help" bash -c "'$unpacked' --help | grep -q '^Usage: mandelbrot-snapshot'"
check "snapshot --version is the package's" \
    test "$("$unpacked" --version)" = "mandelbrot $(field Version)"
env -u DISPLAY "$unpacked" "$work/unpacked.png" >"$work/unpacked.log" 2>&1 ||
    fail "the unpacked snapshot failed: $(cat "$work/unpacked.log")"
env -u DISPLAY "$snapshot" "$work/built.png" >"$work/built.log" 2>&1 ||
    fail "the build's snapshot failed: $(cat "$work/built.log")"
differing=$(compare -metric AE "$work/unpacked.png" "$work/built.png" null: 2>&1 || true)
check "the unpacked snapshot draws the exact picture ($differing pixels differ)" test "$differing" = 0
# The README shows the program's picture; scripts/make-pictures.sh remakes it when it changes.
screenshot="$(dirname "$0")/../../docs/screenshot.png"
stale=$(compare -metric AE "$screenshot" "$work/built.png" null: 2>&1 || true)
check "the README screenshot is the program's picture ($stale pixels differ)" test "$stale" = 0

((failures == 0)) || fail "$failures package checks failed"
echo "package: all checks passed"
