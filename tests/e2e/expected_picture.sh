#!/usr/bin/env bash
# Stands in for the snapshot where the end-to-end scripts render their expected picture:
# renders it with $MANDEL_SNAPSHOT once into $MANDEL_EXPECTED_CACHE, again only when the
# snapshot is newer, and copies it to $1.
set -euo pipefail
snapshot=${MANDEL_SNAPSHOT:?the snapshot program}
cache=${MANDEL_EXPECTED_CACHE:?the file that keeps the picture}
if [ ! -s "$cache" ] || [ "$snapshot" -nt "$cache" ]; then
    # Renamed into place whole, so that a picture cut short is never used.
    fresh=$(mktemp "$cache.XXXXXX")
    "$snapshot" "$fresh" || { rm -f "$fresh"; exit 1; }
    mv "$fresh" "$cache"
fi
cp "$cache" "$1"
