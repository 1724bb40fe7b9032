#!/usr/bin/env bash
# The real glviewer as a native Wayland client: a nested Weston (its X11 back
# end inside this X server) shows it, and X input reaches it through Weston.
# Usage: wayland.sh GLVIEWER   (DISPLAY must name the X server)
# With SHOTS=FOLDER the pictures taken are kept there.
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
needs weston
viewer=$(realpath "$1")
make_work

blue='[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'

# ---- The same viewer on X11 first: its first frame, once it holds still,
# is what the Wayland window must show ----
QT_QPA_PLATFORM=xcb "$viewer" >"$work/x11-out" 2>"$work/x11-err" &
x11pid=$!
x11win=$(wait_window '^OpenGL ')
x11_steady() {
  import -window "$x11win" "$work/x11-before.png" && import -window "$x11win" "$work/x11.png" &&
    same_pixels "$work/x11-before.png" "$work/x11.png" && is_colour "$work/x11.png" 440 300 "$blue"
}
check "the X11 window's first frame holds still" within 10 x11_steady
xdotool key Escape
wait_exit "$x11pid" 10
check "the X11 run ends with status 0" equals "$status" 0

check "Weston starts, its animations off" start_weston wayland-glviewer 1280 1000 || { summary; exit 1; }

cp "$support/../../assets/tekstura.jpg" "$work/"
cd "$work" || exit 2

# The client area: the largest black rectangle on Weston's output (black
# specks smaller than 9 x 9, such as the panel's icon, do not count).
# Sets cx cy (its top-left corner) and cw ch.
find_box() {
  import -window "$output" "$work/output.png" 2>/dev/null || return 1
  local box
  box=$(convert "$work/output.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cw=${BASH_REMATCH[1]} ch=${BASH_REMATCH[2]} cx=${BASH_REMATCH[3]} cy=${BASH_REMATCH[4]}
}
find_client() { find_box && [ "$cw" -eq 775 ] && [ "$ch" -eq 507 ]; }
# Qt's title bar on Weston: its buttons stand above the client area's right end.
title_button() {  # title_button OFFSET-FROM-THE-RIGHT: clicks it
  xdotool mousemove $((cx + cw - 75)) $((cy - 16)) mousemove $((cx + cw - $1)) $((cy - 16)) click 1
}

# The client area as a picture NAME.png. The pointer, which Weston draws into
# its picture, is the run's own theme's single transparent pixel: nothing of
# it shows.
shot() {  # shot NAME
  import -window "$output" "$work/raw.png" &&
    convert "$work/raw.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$1.png"
}

# Takes the picture NAME until COMMAND succeeds, 5 s at most (scaled).
shows() { within 5 shot_and "$@"; }  # shows NAME COMMAND...
shot_and() { shot "$1" && "${@:2}"; }

# Takes the picture NAME until two in a row have the same pixels: then no
# frame is on its way and nothing else changes it. A reference picture is
# taken so.
steady() {  # steady NAME
  shot "$1" && mv "$work/$1.png" "$work/$1-before.png" && shot "$1" &&
    same_pixels "$work/$1-before.png" "$work/$1.png"
}

# Whether a count of pixels off (pixels_apart's) is up to 1 in 1,000.
few_off() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -le $((775 * 507 / 1000)) ]; }  # few_off COUNT

# The number of pixels in which picture NAME differs from the first frame.
pixels_off_first() { pixels_apart "$work/first.png" "$work/$1.png"; }
changed() { local n; n=$(pixels_off_first "$1"); [[ $n =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ]; }
unchanged() { equals "$(pixels_off_first "$1")" 0; }

key() { xdotool key --delay 50 "$@"; }
at() { xdotool mousemove $((cx + $1)) $((cy + $2)); }  # client coordinates

start_viewer() {
  # Weston moves its pointer by the X pointer's steps, clamped to its output:
  # two jumps to opposite corners bring both to the same point, Weston's far
  # corner, where the pointer waits off the window.
  xdotool mousemove 0 0
  xdotool mousemove 1279 999
  env WAYLAND_DISPLAY=wayland-glviewer QT_QPA_PLATFORM=wayland "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  within 20 find_client
}

# ---- A normal run, ended with Esc ----
check "the window appears on Weston" start_viewer
[ -n "${cx:-}" ] || { cat "$work/err" >&2; summary; exit 1; }
check "right slanted face is blue" shows first is_colour first.png 440 300 "$blue"
check "the first frame holds still" within 5 steady first
# Equal but for where faces meet: once, under emulation on a starved
# machine, 51 pixels there were off (the camera distance's rounding or the
# depth buffer's bits decide them). Up to 1 in 1,000 may be, and the count
# is shown; a frame scaled or moved is off in far more.
off_x11=$(pixels_apart "$work/x11.png" "$work/first.png")
[ "$off_x11" = 0 ] || echo "  the first frame is off the X11 window's in $off_x11 pixels"
check "and equals the X11 window's first frame" few_off "$off_x11"
check "background is black" is_colour first.png 20 20 '[ $r -eq 0 ] && [ $g -eq 0 ] && [ $b -eq 0 ]'
check "left slanted face is red over yellow" is_colour first.png 330 300 '[ $r -gt 150 ] && [ $g -gt 20 ] && [ $g -lt $r ] && [ $b -eq 0 ]'
check "start-up prints no line of the viewer's own on stderr" equals "$(own_lines "$work/err")" ""
show_foreign_lines "$work/err" "start-up"
check "no error about the pointer" bash -c "! grep -qi 'kursor\|cursor' '$work/err'"

key e
check "E draws the faces white" shows white is_colour white.png 440 300 '[ $r -gt 150 ] && [ $r -eq $g ] && [ $g -eq $b ]'
key e
check "a second E gives the colours back" shows back unchanged back
key Right
check "Right turns the figure" shows turned changed turned
key Left
check "Left turns it back" shows back unchanged back
key Up
check "Up tilts the figure" shows tilted changed tilted
key Down
check "Down tilts it back" shows back unchanged back

# The pointer over the window steers the camera; back on the centre the
# camera is where it started, and so is the picture. (The client area's
# outermost pixels are edges.sh's.) The pointer arrives as a user's
# does, with a motion inside the window after it enters: a pointer that
# jumps in reports only its entry, which Qt 6.8 passes on as no move (as
# X11 does for a window that comes to stand under the pointer).
at 3 3
at 2 2
check "the pointer at the top-left corner turns the camera" shows corner changed corner
at 387 253
check "the pointer on the centre gives the first frame again" shows centre unchanged centre
xdotool click 5
check "a wheel notch moves the camera" shows nearer changed nearer
xdotool click 4

# From the +x side the sphere stands clear of the figure.
at 760 253
check "the pointer on the right turns the camera" shows side changed side
key y
check "Y shows the sphere" shows sphere differ side.png sphere.png
key u
coloured() {
  local n=0
  for p in "370 240" "405 240" "370 270" "405 270"; do
    is_colour textured.png $p "$saturated" 2>/dev/null && n=$((n + 1))
  done
  [ $n -ge 2 ]
}
check "U wraps the sphere in the picture" shows textured coloured

# A key held repeats: on Wayland the client repeats it itself, on a timer of
# its own. Right held for a second (Weston's repeat delay is 400 ms) and one
# Left leave the figure turned: a press that did not repeat would be undone by
# the Left. The hold grows with the load (and the emulator): a press that
# reaches the window late starts its repeats late.
check "the picture holds still before a key is held" within 5 steady unheld
xdotool keydown Right sleep "$(scaled 1)" keyup Right key Left
check "Right held for a second repeats" within 5 steady held &&
  check "so one Left does not undo it" differ unheld.png held.png

key Escape
wait_exit "$pid" 10
check "Esc ends the process with status 0" exited_with 0
check "the run prints no line of the viewer's own on stderr" equals "$(own_lines "$work/err")" ""
show_foreign_lines "$work/err" "the run"

# ---- The title bar's close button ends the run as well ----
# The next window is looked for once the last one is gone.
gone() { ! find_client; }
within 10 gone
check "the window appears again" start_viewer
if [ -n "${cx:-}" ]; then
  # Qt's title bar offers maximising even to a fixed-size window. Maximised,
  # the client area grows while the picture keeps its size at the lower left
  # (as the toolkit's own maximising does); restored, all is as before.
  grown() { find_box && [ "$cw" -gt 775 ] && [ "$ch" -gt 507 ]; }
  for _ in 1 2 3 4 5; do
    title_button 35
    within 2 grown && break
  done
  check "the maximise button keeps the run going" kill -0 "$pid"
  check "maximised, the client area grows" grown
  shot maximised
  check "and the picture keeps its size at the lower left" \
    is_colour maximised.png 440 $((ch - 507 + 300)) "$blue"
  for _ in 1 2 3 4 5; do
    title_button 35
    within 2 find_client && break
  done
  check "restored, the window has its own size again" find_client
  check "and the first frame's picture" shows restored unchanged restored

  # Full screen, which Weston gives the focused window on super+shift+f:
  # Qt draws no title bar then, the client area covers the output, and the
  # picture keeps its size at the lower left, the rest in the clear colour;
  # nothing of the title bar or of the decorated frame stays on screen. The
  # mouse camera is off meanwhile: the output, all of it the client area,
  # has the pointer over it wherever it stands.
  key w
  # Without the title bar the frame goes straight to the window's buffer,
  # whose depth buffer has the 16 bits the program asks for, not the more of
  # Qt's framebuffer beside the title bar: where faces meet, a few pixels
  # (a tenth of a percent at most) may differ from the first frame, as they
  # do under the compositors that draw the title bar themselves.
  full_screen() {
    import -window "$output" "$work/full.png" &&
      convert "$work/full.png" -crop 775x507+0+$((1000 - 507)) +repage "$work/full-picture.png" || return 1
    few_off "$(pixels_apart -fuzz 0.5% "$work/first.png" "$work/full-picture.png")"
  }
  # The pixels outside the picture that are not black.
  beside_picture() {
    convert "$work/full.png" -fill black -draw "rectangle 0,$((1000 - 507)) 774,999" -alpha off \
      -fill white +opaque black -format '%[fx:int(mean*w*h)]' info:
  }
  key super+shift+f
  check "full screen, the first frame's picture stands at the output's lower left" within 5 full_screen
  check "and the rest of the output is black" equals "$(beside_picture)" 0
  key super+shift+f
  check "out of full screen, the window has its own size again" within 5 find_client ||
    echo "  the largest black area on the output: ${cw}x${ch}+${cx}+${cy}" >&2
  check "and the first frame's picture" shows restored-full unchanged restored-full
  key w

  # The close button, at the title bar's right end. Qt's title bar takes a
  # click only once it has seen the pointer arrive.
  for _ in 1 2 3 4 5; do
    title_button 15
    within 2 bash -c "! kill -0 $pid 2>/dev/null" && break
  done
  wait_exit "$pid" 5
  check "the close button ends the process with status 0" exited_with 0 ||
    import -window "$output" "$work/close-failed.png"
fi

summary
