#!/usr/bin/env bash
# The real glviewer under a window manager that draws a frame (Openbox, with
# its stock settings), in this X server. Usage: openbox.sh GLVIEWER
# (DISPLAY must name the X server). With SHOTS=FOLDER the pictures are kept.
set -u
. "$(dirname "$0")/../support/checks.sh"
needs openbox
viewer=$(realpath "$1")
make_work
cd "$work" || exit 2

# Openbox's stock settings, not whatever the home folder holds.
HOME=$work XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
check "Openbox starts" within 20 wm_running

start_viewer() {
  "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  win=$(wait_window '^OpenGL ')
}
caption() { xdotool getwindowname "$win"; }
client_size() { xwininfo -id "$win" | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | paste -sd x; }

check "the window appears" start_viewer
[ -n "${win:-}" ] || { summary; exit 1; }

# Where the frame and the client area stand.
extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
IFS=, read -r left right top bottom <<<"$extents"
geometry=$(xwininfo -id "$win")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
client_x=$(field 'Absolute upper-left X')
client_y=$(field 'Absolute upper-left Y')
check "Openbox draws a frame with a title bar" bash -c "[ '${top:-0}' -gt 1 ]"
check "the frame stands at (192, 125)" equals "$((client_x - left)),$((client_y - top))" "192,125"
check "client area 775 x 507" equals "$(client_size)" "775x507"

# The viewer puts the pointer on the centre once it learns where Openbox has
# placed the window, which may come after the window is shown.
pointer() { xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd ,; }
on_centre() { equals "$(pointer)" "$((client_x + 387)),$((client_y + 253))"; }
within 10 on_centre
echo "start-up pointer at ($(pointer)); client area at ($client_x, $client_y), frame extents $extents"
check "the start-up pointer is on the client centre" on_centre

# The first move, one pixel to the right of the centre, leaves the camera
# where start-up put it.
version=$(caption)
xdotool mousemove_relative 1 0
moved() { [ "$(caption)" != "$version" ]; }
within 5 moved
check "the first mouse move leaves the camera at (0, 0, 10)" equals "$(caption)" "$version:  Kamera  odl=10, Phi=0, Theta=0"
import -window root "$work/openbox-start.png"

# Neither the window manager's offers nor a user's attempts change the size.
actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
check "Openbox offers no resizing" bash -c "! grep -q _NET_WM_ACTION_RESIZE <<<'$actions'"
check "Openbox offers no maximising" bash -c "! grep -q _NET_WM_ACTION_MAXIMIZE <<<'$actions'"
frame_right=$((client_x + 775 + right))
title_y=$((client_y - top / 2))
xdotool mousemove 400 "$title_y" click --repeat 2 --delay 80 1   # a double click on the title bar
xdotool mousemove $((frame_right - 27)) "$title_y" click 1        # the button left of the close button
xdotool windowsize "$win" 900 700
stays() { ! within 1 bash -c "[ \"\$(xwininfo -id $win | sed -n 's/^ *Width: *//p')\" != 775 ]"; }
check "the window cannot be resized or maximised" stays
check "and keeps its client size" equals "$(client_size)" "775x507"
import -window root "$work/openbox-tried.png"

# The close button at the title bar's right end.
xdotool mousemove $((frame_right - 13)) "$title_y" click 1
wait_exit "$pid" 10
check "the close button ends the process with status 0" exited_with 0
check "no line of the viewer's own on stderr" equals "$(own_lines "$work/err")" ""
show_foreign_lines "$work/err" "the run"

summary
