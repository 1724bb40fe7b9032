#!/usr/bin/env bash
# The client area's outermost pixels reach the mouse handler with their own
# coordinates as a native Wayland client too: under a nested Weston, whose
# title bar and frame are Qt's own, drawn around the client area, and under
# a nested sway at output scale 1.5, the captions at the edges and corners
# equal those the same viewer gives on X11.
# Usage: edges.sh GLVIEWER   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
. "$support/client-area.sh"
needs weston
viewer=$(realpath "$1")
make_work
cd "$work" || exit 2

# Client points: the middles of the four edges, two corners, and the pixels
# just inside the left and right edges.
points=("0 253" "774 253" "387 0" "387 506" "0 0" "774 506" "1 253" "773 253")

# The camera part of a caption ("odl=..., Phi=..., Theta=..."), or nothing.
camera() { sed -n '/Kamera  odl=/{s/.*Kamera  odl=/odl=/;s/")$//;p}'; }

# Moves the pointer to screen pixel X Y and waits until CAPTION (a command
# printing the caption) shows another camera than before; prints it.
move_and_read() {  # move_and_read CAPTION X Y
  local reader=$1 before now
  # Before any move the camera is where a move to the centre puts it: the
  # pointer's entry on the centre may come as such a move (Weston sends a
  # motion with the entry), whose caption must not pass for the next move's.
  before=$($reader | camera)
  [ -n "$before" ] || before='odl=10, Phi=0, Theta=0'
  xdotool mousemove "$2" "$3"
  # Every move is waited for: a viewer behind by two moves folds them into one.
  moved() { now=$($reader | camera); [ -n "$now" ] && [ "$now" != "$before" ]; }
  within 20 moved || {
    echo "  the move to $2 $3 changed no caption" >&2
    # What a Wayland viewer last heard of the pointer.
    [ ! -f "$work/protocol" ] || grep -a 'wl_pointer[@#][0-9]*\.[a-z]*(' "$work/protocol" | tail -n 4 | sed 's/^/    /' >&2
    echo "(none)"
    return
  }
  echo "$now"
}

# Each point after a point well inside, so that every point is a move of its
# own; SCREEN (a command) gives the screen pixel of a client point. Every run
# starts with the pointer on the client centre and no move handled yet, so
# that the camera's distance, rounded anew at every move, has the same
# history on every run.
read_points() {  # read_points CAPTION SCREEN
  local far=0
  for p in "${points[@]}"; do
    far=$((far + 1))
    move_and_read "$1" $($2 $((200 + far)) 200) >/dev/null
    move_and_read "$1" $($2 $p)
  done
}

# ---- On X11, the captions to match ----
# Start-up puts the pointer on the client centre, where it counts as no move.
QT_QPA_PLATFORM=xcb "$viewer" -qwindowgeometry +0+0 >"$work/x11-out" 2>"$work/x11-err" &
x11pid=$!
win=$(wait_window '^OpenGL ')
# Its first frame, once it holds still: what the window shows at any scale.
x11_first() {
  import -window "$win" "$work/x11-a.png" && import -window "$win" "$work/x11-first.png" &&
    same_pixels "$work/x11-a.png" "$work/x11-first.png" &&
    is_colour "$work/x11-first.png" 440 300 '[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'
}
check "the X11 window's first frame holds still" within 10 x11_first
x11_caption() { xdotool getwindowname "$win"; }
read -r x0 y0 < <(xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' ')
check "start-up puts the pointer on the client centre" within 10 pointer_near $((x0 + 387)) $((y0 + 253))
x11_screen() { echo $((x0 + $1)) $((y0 + $2)); }
read_points x11_caption x11_screen >"$work/x11"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
wait_exit "$x11pid" 10
check "on X11 the left edge gives Phi=-180 and the right Theta=90" \
  bash -c "sed -n 1p '$work/x11' | grep -q 'Phi=-180,' && sed -n 2p '$work/x11' | grep -q 'Theta=90\$'"

# The captions a Wayland viewer sends the compositor, and where the
# compositor last said the pointer is on the window's surface, both read
# from the viewer's protocol log.
wayland_caption() { grep -a 'set_title(' "$work/protocol" | tail -n 1; }
surface_position() {
  grep -a 'wl_pointer[@#][0-9]*\.motion(' "$work/protocol" | tail -n 1 |
    sed -n 's/.*motion([0-9]*, \([-0-9.]*\), \([-0-9.]*\)).*/\1 \2/p'
}
start_wayland_viewer() {  # start_wayland_viewer SOCKET
  env WAYLAND_DEBUG=client WAYLAND_DISPLAY="$1" QT_QPA_PLATFORM=wayland "$viewer" \
    >"$work/out" 2>"$work/protocol" &
  pid=$!
}
stop_wayland_viewer() {
  xdotool key Escape
  wait_exit "$pid" 10
}
# The pointer put on the client centre, once the viewer has heard of its
# entry: a window shown is not yet always one the compositor gives the
# pointer to, and the first move after an entry it missed would come as
# that entry, which is no move. A missed entry is made again from off the
# window: entries only, no move of the viewer's history.
pointer_to_centre() {  # pointer_to_centre SCREEN
  entered() { grep -aq 'wl_pointer[@#][0-9]*\.enter(' "$work/protocol"; }
  local try
  for try in 1 2 3; do
    xdotool mousemove $($1 387 253)
    within 5 entered && break
    echo "  entry $try onto the client centre not heard; again from off the window" >&2
    xdotool mousemove 1279 999
  done
  check "the pointer enters the window" entered
}

# ---- Under Weston ----
check "Weston starts" start_weston wayland-edges 1280 1000 || { summary; exit 1; }
weston=$!
# The pointer waits off the window, at Weston's far corner, and enters it
# on the client centre: an entry, no move.
xdotool mousemove 0 0 mousemove 1279 999
start_wayland_viewer wayland-edges
check "the window appears on Weston" within 20 find_client || { summary; exit 1; }
weston_screen() { echo $((ox + cx + $1)) $((oy + cy + $2)); }
pointer_to_centre weston_screen
read_points wayland_caption weston_screen >"$work/weston"
check "under Weston every edge and corner caption equals X11's" \
  equals "$(paste -sd '|' "$work/weston")" "$(paste -sd '|' "$work/x11")"
stop_wayland_viewer
check "the Weston run ends with status 0" equals "$status" 0
kill "$weston"
wait "$weston" 2>/dev/null

# ---- Under sway at output scale 1.5 ----
# A client pixel is one and a half screen pixels, and the compositor's
# rounding decides which screen pixels fall in which: the screen pixels are
# measured against the surface positions sway reports, and each client
# point is reached by a screen pixel well inside it.
needs sway
config='output * mode 1280x1000 scale 1.5 bg #204060 solid_color
for_window [app_id=".*"] floating enable, move position 20 20'
check "sway starts" start_sway_nested "$config" || { summary; exit 1; }
sway_output() { output=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*: ()  1280x1000+0+0 .*/\1/p' | head -n 1); [ -n "$output" ]; }
check "sway shows its output" within 10 sway_output || { tail -n 5 "$work/sway.log" >&2; summary; exit 1; }
output_origin
xdotool mousemove 1279 999
start_wayland_viewer "$socket"
# The client area: the largest black rectangle, 775 x 507 at scale 1.5.
scaled_client() {
  import -window "$output" "$work/o.png" 2>/dev/null || return 1
  local box
  box=$(convert "$work/o.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^(116[23])x(76[01])\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cw=${BASH_REMATCH[1]} ch=${BASH_REMATCH[2]} cx=${BASH_REMATCH[3]} cy=${BASH_REMATCH[4]}
}
check "the window appears on sway" within 20 scaled_client || { summary; exit 1; }
# Its first frame fills the client area at the scale: brought back to the
# designed size, it is X11's but for the pixels the scaling blurs along the
# figure's edges (well under 1 in 100; a frame drawn for another scale is
# off in a third of them).
sway_first() {
  scaled_client && import -window "$output" "$work/o2.png" && same_pixels "$work/o.png" "$work/o2.png" &&
    convert "$work/o2.png" -crop "${cw}x${ch}+$cx+$cy" +repage -resize '775x507!' "$work/sway-first.png"
}
check "its first frame holds still" within 10 sway_first
off=$(pixels_apart -fuzz 25% "$work/x11-first.png" "$work/sway-first.png")
echo "sway at scale 1.5: the first frame, brought to 775 x 507, is off X11's in $off pixels"
check "at scale 1.5 the first frame is X11's" test "$off" -le $((775 * 507 / 100))
# Two screen pixels and the surface positions sway reports for them give
# its mapping, a position = a * pixel + b on each axis.
probe() {  # probe X Y: the surface position of screen pixel X Y
  local before=$(surface_position) now
  xdotool mousemove "$1" "$2"
  reported() { now=$(surface_position); [ -n "$now" ] && [ "$now" != "$before" ]; }
  within 10 reported && echo "$1 $2 $now"
}
xdotool mousemove $((ox + cx + 150)) $((oy + cy + 150))
p1=$(probe $((ox + cx + 100)) $((oy + cy + 100)))
p2=$(probe $((ox + cx + 1000)) $((oy + cy + 600)))
check "sway reports the pointer's surface positions" test -n "$p1" -a -n "$p2"
stop_wayland_viewer
sway_screen() {  # the screen pixel whose surface position lies a quarter pixel into the client point
  awk -v p1="$p1" -v p2="$p2" -v x="$1" -v y="$2" 'function up(v) { return v == int(v) ? v : int(v) + 1 }
    BEGIN { split(p1, a, " "); split(p2, b, " ")
      ax = (b[3] - a[3]) / (b[1] - a[1]); bx = a[3] - ax * a[1]
      ay = (b[4] - a[4]) / (b[2] - a[2]); by = a[4] - ay * a[2]
      print up((x + 0.25 - bx) / ax), up((y + 0.25 - by) / ay) }'
}
# A fresh viewer, its camera untouched by the measuring, and the pointer off
# it again: a window that appears under the pointer and then sees it jump
# to the centre would take that as a move, whose caption could come late
# enough to pass for the next one's. A busy sway may show the measuring
# viewer's last frame a while after it has gone: the next window is looked
# for once that is gone.
sway_gone() { ! scaled_client; }
check "the measuring viewer's window leaves sway's output" within 20 sway_gone
xdotool mousemove 1279 999
start_wayland_viewer "$socket"
check "the window appears on sway again" within 20 scaled_client
pointer_to_centre sway_screen
read_points wayland_caption sway_screen >"$work/sway-captions"
check "under sway at scale 1.5 every edge and corner caption equals X11's" \
  equals "$(paste -sd '|' "$work/sway-captions")" "$(paste -sd '|' "$work/x11")"
stop_wayland_viewer
check "the sway run ends with status 0" equals "$status" 0
summary
