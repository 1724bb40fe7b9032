#!/usr/bin/env bash
# Draws the sample picture assets/tekstura.jpg (1024 x 512): a latitude and
# longitude grid over four coloured quarters of longitude, numbered 1 to 4,
# a black band with "-Z" along the top edge and a white band with "+Z" along
# the bottom, so that the orientation on the sphere can be seen.
# Needs ImageMagick.
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/assets/tekstura.jpg"}

grid=()
for x in $(seq 0 64 1023); do grid+=(-draw "line $x,0 $x,511"); done
for y in $(seq 0 64 511); do grid+=(-draw "line 0,$y 1023,$y"); done

convert -size 1024x512 xc:none \
  -fill '#d03030' -draw 'rectangle 0,0 255,511' \
  -fill '#30a040' -draw 'rectangle 256,0 511,511' \
  -fill '#3050d0' -draw 'rectangle 512,0 767,511' \
  -fill '#e0c020' -draw 'rectangle 768,0 1023,511' \
  -stroke '#202020' -strokewidth 2 "${grid[@]}" -stroke none \
  -fill black -draw 'rectangle 0,0 1023,47' \
  -fill white -draw 'rectangle 0,464 1023,511' \
  -font DejaVu-Sans-Bold -pointsize 30 \
  -fill white -draw 'text 110,36 "-Z"' -draw 'text 366,36 "-Z"' -draw 'text 622,36 "-Z"' -draw 'text 878,36 "-Z"' \
  -fill black -draw 'text 106,500 "+Z"' -draw 'text 362,500 "+Z"' -draw 'text 618,500 "+Z"' -draw 'text 874,500 "+Z"' \
  -pointsize 120 -fill white -stroke black -strokewidth 3 \
  -draw 'text 95,300 "1"' -draw 'text 351,300 "2"' -draw 'text 607,300 "3"' -draw 'text 863,300 "4"' \
  -background white -flatten -type TrueColor -sampling-factor 2x2 -quality 90 -strip \
  "$out"
echo "wrote $out"
