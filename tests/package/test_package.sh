#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks its files and dependencies, has
# lintian and appstreamcli judge it, unpacks it into a scratch root (it is never installed)
# and runs the unpacked snapshot, which must draw exactly the picture of the build's own.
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
# The version is written once, in the project() line of CMakeLists.txt.
source_dir="$(dirname "$0")/../.."
version=$(sed -n 's/^project(mandelbrot VERSION \([^ ]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in the project() line of CMakeLists.txt"
app_id=example.mandelbrot.Mandelbrot

# Files with their modes and owners; directories are left out.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3 >"$work/files"
cat >"$work/expected-files" <<'LIST'
-rwxr-xr-x root/root ./usr/bin/mandelbrot
-rwxr-xr-x root/root ./usr/bin/mandelbrot-snapshot
-rw-r--r-- root/root ./usr/share/applications/example.mandelbrot.Mandelbrot.desktop
-rw-r--r-- root/root ./usr/share/doc/mandelbrot/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/mandelbrot/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/mandelbrot.png
-rw-r--r-- root/root ./usr/share/man/man1/mandelbrot-snapshot.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/mandelbrot.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/example.mandelbrot.Mandelbrot.metainfo.xml
LIST
check "file list" diff -u "$work/expected-files" "$work/files"
check "directories are 0755" bash -c "! dpkg-deb -c '$deb' | awk '\$1 ~ /^d/ && \$1 != \"drwxr-xr-x\"' | grep -q ."
check "package name" test "$(field Package)" = mandelbrot
check "package version is the project's, $version" test "$(field Version)" = "$version"
check "section" test "$(field Section)" = graphics
check "architecture is this machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "description keeps its lines whole" bash -c "! dpkg-deb -f '$deb' Description | grep -q '^ *;'"

# unaccepted <report> <accepted tag...>: the report's errors and warnings, and its other
# remarks but the accepted ones (lintian and appstreamcli both write "L: where: tag ...").
unaccepted() {
    local report=$1
    shift
    awk -v accepted=" $* " \
        '$1 ~ /^[A-Z]:$/ && ($1 ~ /^[EW]:$/ || index(accepted, " " $3 " ") == 0)' "$report"
}
# judged <what> <report> <accepted tag...>: no error, no warning, no unaccepted remark.
judged() {
    local what=$1 report=$2
    shift 2
    local left
    left=$(unaccepted "$report" "$@")
    check "$what" test -z "$left"
    [ -z "$left" ] || echo "$left" >&2
}
lintian -I --pedantic --fail-on none "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(cat "$work/lintian")"
judged "lintian -I --pedantic: no error, no warning, only the accepted remarks" "$work/lintian"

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
desktop="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
check "unpacked programs find all their libraries" bash -c \
    "! ldd '$root/usr/bin/mandelbrot' '$root/usr/bin/mandelbrot-snapshot' | grep -q 'not found'"
check "desktop entry is valid" bash -c \
    "out=\$(desktop-file-validate '$desktop' 2>&1) &&
     ! grep -Eq 'error|warning' <<<\"\$out\""
for line in 'Exec=mandelbrot' 'Icon=mandelbrot' 'Categories=Graphics;Education;'; do
    check "desktop entry has $line" grep -qx "$line" "$desktop"
done

# The software centres' listing. Accepted: the component id's domain is the reserved .example
# one (the project has no address of its own yet), and the id has capitals, as the ids of
# programs with a domain of their own commonly do (org.inkscape.Inkscape).
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream" 2>&1 || true
check "appstreamcli validate --no-net passes" grep -q 'Validation was successful' "$work/appstream"
judged "appstreamcli validate --pedantic: no error, no warning, only the accepted remarks" \
    "$work/appstream" cid-maybe-not-rdns cid-contains-uppercase-letter
metainfo_value() { sed -n "s|.*$1.*|\\1|p" "$metainfo"; }
check "the listing's id is $app_id" test "$(metainfo_value '<id>\(.*\)</id>')" = "$app_id"
check "the listing launches the installed desktop entry" \
    test "$(metainfo_value '<launchable type="desktop-id">\(.*\)</launchable>')" = "$app_id.desktop"

# One version: the listing's release, the changelog and the man pages are the project's.
check "the listing's release is $version" \
    test "$(metainfo_value '<release version="\([^"]*\)".*')" = "$version"
zcat "$root/usr/share/doc/mandelbrot/changelog.gz" >"$work/changelog" || true
check "the changelog's latest entry is $version" \
    test "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version"
for size in 48 128 256; do
    check "icon ${size}x$size" test "$(identify -format '%wx%h' \
        "$root/usr/share/icons/hicolor/${size}x$size/apps/mandelbrot.png")" = "${size}x$size"
done
for page in mandelbrot mandelbrot-snapshot; do
    check "man page $page renders without warnings" bash -c \
        "out=\$(zcat '$root/usr/share/man/man1/$page.1.gz' | groff -man -ww -z 2>&1) && [ -z \"\$out\" ]"
    check "man page $page is of version $version" bash -c \
        "zcat '$root/usr/share/man/man1/$page.1.gz' | grep -q '^\\.TH .* \"mandelbrot $version\"'"
done

# The unpacked snapshot: help, version and the picture itself.
unpacked="$root/usr/bin/mandelbrot-snapshot"
check "snapshot --help" bash -c "'$unpacked' --help | grep -q '^Usage: mandelbrot-snapshot'"
check "snapshot --version is the project's" \
    test "$("$unpacked" --version)" = "mandelbrot $version"
env -u DISPLAY "$unpacked" "$work/unpacked.png" >"$work/unpacked.log" 2>&1 ||
    fail "the unpacked snapshot failed: $(cat "$work/unpacked.log")"
env -u DISPLAY "$snapshot" "$work/built.png" >"$work/built.log" 2>&1 ||
    fail "the build's snapshot failed: $(cat "$work/built.log")"
differing=$(compare -metric AE "$work/unpacked.png" "$work/built.png" null: 2>&1 || true)
check "the unpacked snapshot draws the exact picture ($differing pixels differ)" test "$differing" = 0
# The README shows the program's picture; scripts/make-pictures.sh remakes it when it changes.
screenshot="$source_dir/docs/screenshot.png"
stale=$(compare -metric AE "$screenshot" "$work/built.png" null: 2>&1 || true)
check "the README screenshot is the program's picture ($stale pixels differ)" test "$stale" = 0

((failures == 0)) || fail "$failures package checks failed"
echo "package: all checks passed"
