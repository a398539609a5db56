#!/bin/sh
# Draws the icon's PNGs and the Windows .ico from the SVG; run after editing the SVG and commit
# what it writes. Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
icons="$root/data/icons/hicolor"
name=io.github.matchtest.matchtest
svg="$icons/scalable/apps/$name.svg"

for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/${size}x$size/apps/$name.png"
done
# The .exe's icon: the sizes Windows asks for, the large one PNG-compressed by convert.
convert $(for size in 16 24 32 48 64 256; do echo "$icons/${size}x$size/apps/$name.png"; done) \
    "$root/app/matchtest.ico"
