#!/usr/bin/env bash
# The committed icons are what tools/make-icon.sh draws: drawing them again
# gives the same files, byte for byte.
# Usage: icon-tool.sh SOURCE-DIR
set -u
source_dir=$(realpath "$1")
source "$source_dir/tests/support/drive-viewer.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source_dir/tools/make-icon.sh" "$work" >/dev/null
check "make-icon.sh draws six sizes" equals "$(ls "$work" | wc -l)" 6
for drawn in "$work"/*.png; do
  check "$(basename "$drawn") is the committed one" cmp -s "$drawn" "$source_dir/assets/icons/$(basename "$drawn")"
done
check "nothing else is committed beside them" equals "$(ls "$source_dir/assets/icons")" "$(ls "$work")"
summary
