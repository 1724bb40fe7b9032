#!/usr/bin/env bash
# The real glviewer in a real X server, watched from outside with standard X
# tools. Usage: window.sh GLVIEWER XCLOSE   (DISPLAY must name the server)
set -u
scripts=$(cd "$(dirname "$0")" && pwd)
viewer=$(realpath "$1")
xclose=$(realpath "$2")
source "$scripts/../support/drive-viewer.sh"
make_work
cd "$work" || exit 2

caption_is() { equals "$(xdotool getwindowname "$win")" "$1"; }
caption_ends() {  # caption_ends TEXT: the caption ends with TEXT
  local caption
  caption=$(xdotool getwindowname "$win")
  [ "${caption%"$1"}" != "$caption" ] || { echo "  caption is '$caption'" >&2; return 1; }
}

# Starts the viewer in the folder $here (the work folder unless set); sets
# pid and win. Extra arguments go to env.
start_viewer() { start_in "${here:-$work}" env "$@" "$viewer"; }

# Closes the window as a window manager does; sets status to the exit status.
close_viewer() {
  "$xclose" "$win"
  await_end
}

# Takes a picture of the window that differs from an earlier one.
differs() {  # differs EARLIER LATER
  shoot "$2" && differ "$1" "$2"
}

# ---- A normal run ----
check "the window appears with its caption" start_viewer
[ -n "${win:-}" ] || { summary; exit 1; }

caption=$(xdotool getwindowname "$win")
check "caption is 'OpenGL ' and the driver's version" grep -qE '^OpenGL [0-9]+\.[0-9]+' <<<"$caption"

geometry=$(xwininfo -id "$win")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
check "client area 775 x 507" equals "$(field Width)x$(field Height)" "775x507"
check "client area at (192, 125)" equals "$(field 'Absolute upper-left X'),$(field 'Absolute upper-left Y')" "192,125"

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
check "minimum size is the client size" grep -q 'minimum size: 775 by 507' <<<"$hints"
check "maximum size is the client size" grep -q 'maximum size: 775 by 507' <<<"$hints"

eval "$(xdotool getmouselocation --shell)"
check "cursor on the centre of the client area" equals "$X,$Y" "$centre_x,$centre_y"

check "right slanted face is blue" within 10 shows shot.png 440 300 '[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'
check "background is black" is_colour shot.png 20 20 '[ $r -eq 0 ] && [ $g -eq 0 ] && [ $b -eq 0 ]'
check "left slanted face is red over yellow" is_colour shot.png 330 300 '[ $r -gt 150 ] && [ $g -gt 20 ] && [ $g -lt $r ] && [ $b -eq 0 ]'
axis() { is_colour shot.png 480 253 '[ $r -gt 200 ] && [ $r -eq $g ] && [ $g -eq $b ]' 2>/dev/null ||
         is_colour shot.png 480 254 '[ $r -gt 200 ] && [ $r -eq $g ] && [ $g -eq $b ]'; }
check "x axis is white" axis

# ---- Real key presses (XTEST), to the window under the pointer ----

key r
check "R makes the red face opaque" within 5 shows opaque.png 330 300 '[ $r -gt 150 ] && [ $g -eq 0 ] && [ $b -eq 0 ]'
key r
check "a second R blends it again" within 5 shows blended.png 330 300 '[ $g -gt 20 ]'

# Shift+3 arrives as '#' on this layout: still light 2, whose red floods the white axis.
key shift+3
reddish() { shoot light2.png && { is_colour light2.png 480 253 "$1" || is_colour light2.png 480 254 "$1"; }; }
check "Shift+3 switches the red light on" within 5 reddish '[ $r -gt $((g + 5)) ]'
key 3
check "3 switches it off again" within 5 reddish '[ $r -gt 200 ] && [ $r -eq $g ] && [ $g -eq $b ]'

key Right
check "Right turns the figure" within 5 differs shot.png turned.png

key q
shoot spin1.png
check "Q starts the animation" within 5 differs spin1.png spin2.png

key F1
box=$(wait_window '^glviewer$' 10)
check "F1 opens the help box" test -n "$box"
shoot behind1.png
check "the animation goes on behind the help box" within 5 differs behind1.png behind2.png
if [ -n "$box" ]; then
  press_ok
  check "Return closes the help box" within 5 no_box
fi
pointer_at
key q

# ---- Real pointer motion and wheel clicks ----
version=${caption#OpenGL }
version=${version%%:  Kamera*}
pointer_at 0 0
check "the pointer at the top-left corner turns the camera" \
  within 5 caption_is "OpenGL $version:  Kamera  odl=10, Phi=135, Theta=127"
pointer_at $((387 + 200))
check "right of the centre on its row" within 5 caption_ends 'Phi=0, Theta=47'

# With the left button held from inside, moves outside the client area still count.
pointer_at
xdotool mousedown 1
xdotool mousemove 100 100
check "a drag outside the client area steers on" within 5 caption_ends 'Phi=138, Theta=149'
xdotool mouseup 1
pointer_at

key Escape
await_end
check "Esc ends the process with status 0" exited_with 0
check "a normal run prints nothing on stderr about OpenGL" bash -c "! grep -q OpenGL '$work/err'"

# ---- The close button's message ends the run as well ----
check "the window appears again, in a Polish locale" start_viewer LC_ALL=pl_PL.UTF-8
pointer_at
xdotool click 4
xdotool click 5
pointer_at 388
check "a wheel step out and one back, with the Polish separator" \
  within 5 caption_ends 'odl=9,89999961853027, Phi=0, Theta=0'
close_viewer
check "closing the window ends the process with status 0" exited_with 0

# ---- The sphere and its picture ----
picture=$scripts/../../assets/tekstura.jpg
mkdir -p "$work/with-picture" "$work/empty"
cp "$picture" "$work/with-picture/"

here=$work/with-picture
check "started beside a picture" start_viewer
if [ -n "${win:-}" ]; then
  key y
  # From the +x axis the sphere stands clear of the figure.
  pointer_at 774
  check "Y shows a plain white sphere" \
    within 5 shows plain.png 387 233 '[ $r -eq $g ] && [ $g -eq $b ] && [ $r -gt 100 ]'
  key u
  coloured() {  # at least two of four points on the sphere, off the grid lines
    local n=0
    shoot textured.png || return
    for at in "370 240" "405 240" "370 270" "405 270"; do
      is_colour textured.png $at "$saturated" 2>/dev/null && n=$((n + 1))
    done
    [ $n -ge 2 ] || { echo "  only $n of 4 points coloured" >&2; return 1; }
  }
  check "U wraps the sphere in the picture's colours" within 5 coloured
  # The picture is loaded before the textured frame is drawn: a message would be open by now.
  check "a present picture opens no message" equals "$(boxes)" 0
  pointer_at
  key Escape
  await_end
fi

here=$work/empty
check "started in an empty folder" start_viewer
if [ -n "${win:-}" ]; then
  key q u y
  check "without the picture, U and Y open a message" within 10 boxes_are 1
  # Frames go on behind it (the animation runs): none of them opens another.
  shoot waiting1.png
  check "frames go on behind the message" within 5 differs waiting1.png waiting2.png
  check "exactly one message" boxes_are 1
  press_ok
  check "OK closes it" within 5 boxes_are 0
  shoot after1.png
  check "frames go on after it" within 5 differs after1.png after2.png
  check "after OK no other message follows" boxes_are 0
  pointer_at 387 254
  key q Escape
  await_end
  check "and Esc still ends the run with status 0" exited_with 0
fi
unset here

# ---- No OpenGL to be had: the window opens empty, and says why once ----
check "without OpenGL the window still appears" start_viewer QT_XCB_GL_INTEGRATION=none
if [ -n "${win:-}" ]; then
  check "without OpenGL the caption is 'OpenGL '" caption_is "OpenGL "
  close_viewer
  check "without OpenGL closing still ends with status 0" exited_with 0
  check "without OpenGL one line on stderr says why" \
    equals "$(grep -c 'no OpenGL context could be created' "$work/err")" 1
fi

# ---- No display at all ----
DISPLAY=:987 timeout "$(scaled 20)" "$viewer" >"$work/out" 2>"$work/err"
status=$?
check "without a display the exit status is not 0" bash -c "[ $status -ne 0 ] && [ $status -ne 124 ] && [ $status -lt 128 ]"
check "without a display stderr holds one line" equals "$(wc -l <"$work/err")" 1
check "without a display the line says so" grep -q 'no display' "$work/err"

summary
