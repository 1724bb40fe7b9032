#!/usr/bin/env bash
# The real glviewer on X11 at the fractional scales Qt is told
# (QT_SCALE_FACTOR 1.25 and 1.5): the mouse handler sees the designed client grid, so the screen pixels
# over the client centre and its four edges give the captions the unscaled
# window gives at the same client points (the centre "Phi=0, Theta=0", the
# left edge on the centre row Phi=-180).
# Usage: scaled.sh GLVIEWER   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
viewer=$(realpath "$1")
make_work
cd "$work" || exit 2

# The client points: the centre, then the middles of the left, right, top
# and bottom edges, and the two pixels beside the centre.
points=("387 253" "0 253" "774 253" "387 0" "387 506" "386 253" "388 253")

caption_after() {  # caption_after X Y: the caption once the move to screen pixel X Y is handled
  local before
  before=$(xdotool getwindowname "$win")
  xdotool mousemove "$1" "$2"
  changed() { [ "$(xdotool getwindowname "$win")" != "$before" ]; }
  # Every move is waited for until handled, however busy the machine: a
  # viewer that has not caught up would fold this move and the next into one,
  # and a return to the point the viewer placed the pointer on at start-up
  # then reads as no move of the user's.
  within 30 changed || { echo "  the move to $1 $2 changed no caption" >&2; echo "(no caption)"; return; }
  # The distance keeps each path's rounding; the angles are the point's.
  xdotool getwindowname "$win" | sed 's/.*Kamera  odl=[^,]*, //'
}

run_at() {  # run_at SCALE: prints one caption per point
  local scale=$1 ox oy far=0
  env QT_SCALE_FACTOR="$scale" "$viewer" -qwindowgeometry +0+0 >"$work/out" 2>"$work/err" &
  pid=$!
  win=$(wait_window '^OpenGL ') || return 1
  read -r ox oy < <(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' ')
  check "at scale $scale start-up puts the pointer on the client centre" \
    within 10 pointer_near $((ox + $(awk -v s="$scale" 'BEGIN { printf "%.0f", 387 * s }'))) \
                           $((oy + $(awk -v s="$scale" 'BEGIN { printf "%.0f", 253 * s }')))
  for p in "${points[@]}"; do
    set -- $p
    # A point far off first, so that every point is a move of its own.
    far=$((far + 1))
    caption_after $((ox + 100 + far)) $((oy + 100)) >/dev/null
    # The screen pixel whose centre lies in the client pixel.
    caption_after $((ox + $(awk -v c="$1" -v s="$scale" 'BEGIN { print int((c + 0.5) * s) }'))) \
                  $((oy + $(awk -v c="$2" -v s="$scale" 'BEGIN { print int((c + 0.5) * s) }')))
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  wait_exit "$pid" 10
}

run_at 1 >"$work/unscaled"
check "unscaled: the centre gives Phi=0, Theta=0" bash -c "head -n 1 '$work/unscaled' | grep -q 'Phi=0, Theta=0\$'"
check "unscaled: the left edge gives Phi=-180" bash -c "sed -n 2p '$work/unscaled' | grep -q 'Phi=-180,'"
# (Scales at which the scaled window fits this X server's screen.)
for scale in 1.25 1.5; do
  run_at "$scale" >"$work/scaled-$scale"
  check "at scale $scale every caption is the unscaled one" \
    equals "$(paste -sd '|' "$work/scaled-$scale")" "$(paste -sd '|' "$work/unscaled")"
done
summary
