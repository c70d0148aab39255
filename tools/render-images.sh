#!/usr/bin/env bash
# Renders the program's pictures and icon from their SVG sources in window/images/src/:
#   quarry.svg        -> window/images/quarry.jpg (400x300) and quarry@2x.jpg (800x600)
#   businesswoman.svg -> window/images/businesswoman.jpg (181x168) and businesswoman@2x.jpg (362x336)
#   hamburger.svg     -> window/images/hamburger.png (32x32, 256-colour palette),
#                        window/images/hamburger.ico (16, 32, 48 and 256 px),
#                        window/images/icons/hamburger-{48,64,128,256}.png (full colour with alpha)
# The output is deterministic: no timestamps or other metadata are written into the files.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert (imagemagick).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
img="$root/window/images"
src="$img/src"

install_hint() {
    echo "error: $1 is missing. Install the tools with:" >&2
    echo "  apt-get install -y librsvg2-bin imagemagick" >&2
    exit 1
}

command -v rsvg-convert >/dev/null 2>&1 || install_hint "rsvg-convert"

# Use ImageMagick's convert; prefer the system one, and make sure it really is ImageMagick.
convert=""
for c in /usr/bin/convert "$(command -v convert 2>/dev/null || true)"; do
    if [ -n "$c" ] && [ -x "$c" ] && "$c" -version 2>/dev/null | grep -q ImageMagick; then
        convert="$c"
        break
    fi
done
[ -n "$convert" ] || install_hint "ImageMagick convert"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Write no dates, comments or profiles into the results.
clean=(-strip -define png:exclude-chunks=date,time)

# svg -> png at an exact pixel size
render() { # render <svg> <width> <height> <out.png>
    rsvg-convert --width "$2" --height "$3" --format png --output "$4" "$1"
}

# svg -> jpeg at an exact pixel size, quality 90, on white
photo() { # photo <name> <width> <height> <out.jpg>
    render "$src/$1.svg" "$2" "$3" "$tmp/$1-$2.png"
    "$convert" "$tmp/$1-$2.png" -background white -alpha remove -alpha off \
        -colorspace sRGB -sampling-factor 4:4:4 -quality 90 "${clean[@]}" "JPEG:$4"
}

photo quarry 400 300 "$img/quarry.jpg"
photo quarry 800 600 "$img/quarry@2x.jpg"
photo businesswoman 181 168 "$img/businesswoman.jpg"
photo businesswoman 362 336 "$img/businesswoman@2x.jpg"

# Program icon.
mkdir -p "$img/icons"
for s in 16 32 48 64 128 256; do
    render "$src/hamburger.svg" "$s" "$s" "$tmp/hamburger-$s.png"
done
# 32 px with a 256-colour palette
"$convert" "$tmp/hamburger-32.png" "${clean[@]}" "PNG8:$img/hamburger.png"
# desktop icons: full colour with alpha
for s in 48 64 128 256; do
    "$convert" "$tmp/hamburger-$s.png" "${clean[@]}" "PNG32:$img/icons/hamburger-$s.png"
done
# Windows icon: 16, 32 (8-bit palette), 48 and 256 px (stored as PNG)
"$convert" "$tmp/hamburger-16.png" \( "$img/hamburger.png" -type PaletteMatte \) \
    "$tmp/hamburger-48.png" "$img/icons/hamburger-256.png" "${clean[@]}" "ICO:$img/hamburger.ico"

echo "rendered images into $img"
