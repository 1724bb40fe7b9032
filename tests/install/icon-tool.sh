#!/usr/bin/env bash
# The committed icons are what tools/make-icon.sh draws: drawing them again
# gives the same pictures, and the same scalable icon byte for byte. Builds
# of ImageMagick smooth the letters' edges a little differently (Debian's
# security updates of it moved a pixel of the 16 and 32 px icons), so a few
# edge pixels may differ slightly: at most one pixel in a hundred, by at most
# a tenth of the range.
# Usage: icon-tool.sh SOURCE-DIR
set -u
source_dir=$(realpath "$1")
source "$source_dir/tests/support/drive-viewer.sh"
make_work
"$source_dir/tools/make-icon.sh" "$work" >/dev/null
check "make-icon.sh draws six sizes and the scalable icon" equals "$(ls "$work"/*.png | wc -l) $(ls "$work"/*.svg)" "6 $work/glviewer.svg"
check "the scalable icon is the committed one" cmp -s "$work/glviewer.svg" "$source_dir/assets/icons/glviewer.svg"
same_picture() {  # same_picture DRAWN COMMITTED
  local size off
  size=$(identify -format '%w %h' "$2") || return 1
  equals "$(identify -format '%w %h' "$1")" "$size" || return 1
  off=$(pixels_apart -fuzz 10% "$1" "$2")
  read -r w h <<<"$size"
  [[ $off =~ ^[0-9]+$ ]] && [ "$off" -le $((w * h / 100)) ] || { echo "  $off pixels differ" >&2; return 1; }
}
for drawn in "$work"/*.png; do
  check "$(basename "$drawn") is the committed one" same_picture "$drawn" "$source_dir/assets/icons/$(basename "$drawn")"
done
check "nothing else is committed beside them" equals "$(ls "$source_dir/assets/icons")" "$(ls "$work")"
summary
