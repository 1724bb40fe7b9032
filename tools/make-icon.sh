#!/usr/bin/env bash
# Draws the program's icon into assets/icons/ (or the folder given) as
# glviewer-N.png for N = 16, 32, 48, 64, 128 and 256: the four-faced figure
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

for n in 16 32 48 64 128 256; do
  convert "$work/256.png" -filter Lanczos -resize "${n}x${n}" -depth 8 "${png[@]}" "PNG32:$out/glviewer-$n.png"
done
echo "wrote $out/glviewer-{16,32,48,64,128,256}.png"
