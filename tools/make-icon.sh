#!/usr/bin/env bash
# Draws the program's icon into assets/icons/ (or the folder given) as
# glviewer-N.png for N = 16, 32, 48, 64, 128 and 256, and as glviewer.svg
# for desktops that scale it: the four-faced figure
# as the first frame shows it (the translucent red face over the yellow one,
# the blue one, the green base behind them) with three white axes on a black
# rounded square. The same files are the
# window's icon (built into the program) and the icon theme's entry.
# Needs ImageMagick.
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/assets/icons"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No time stamps in the files, so that drawing again gives the same bytes.
png=(-strip -define png:exclude-chunks=date,time,tIME)

convert -size 256x256 xc:none \
  -fill black -draw 'roundrectangle 4,4 251,251 36,36' \
  -stroke white -strokewidth 8 -draw 'line 128,150 236,150' -draw 'line 128,150 128,14' \
  -draw 'line 128,150 30,236' -stroke none \
  -fill '#30a040' -draw 'polygon 48,206 128,230 208,206' \
  -fill '#f0d020' -draw 'polygon 128,26 48,206 128,230' \
  -fill '#e0200099' -draw 'polygon 128,26 48,206 128,230' \
  -fill '#1030f0' -draw 'polygon 128,26 128,230 208,206' \
  "${png[@]}" "$work/256.png"

# The same shapes, in the same order and on the same 256 × 256 grid, for the
# icon theme's scalable entry.
cat >"$out/glviewer.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="4" y="4" width="247" height="247" rx="36" ry="36" fill="#000000"/>
  <g stroke="#ffffff" stroke-width="8">
    <line x1="128" y1="150" x2="236" y2="150"/>
    <line x1="128" y1="150" x2="128" y2="14"/>
    <line x1="128" y1="150" x2="30" y2="236"/>
  </g>
  <polygon points="48,206 128,230 208,206" fill="#30a040"/>
  <polygon points="128,26 48,206 128,230" fill="#f0d020"/>
  <polygon points="128,26 48,206 128,230" fill="#e02000" fill-opacity="0.6"/>
  <polygon points="128,26 128,230 208,206" fill="#1030f0"/>
</svg>
SVG

for n in 16 32 48 64 128 256; do
  convert "$work/256.png" -filter Lanczos -resize "${n}x${n}" -depth 8 "${png[@]}" "PNG32:$out/glviewer-$n.png"
done
echo "wrote $out/glviewer-{16,32,48,64,128,256}.png and $out/glviewer.svg"
