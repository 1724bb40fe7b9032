#!/usr/bin/env bash
# Input storms on the real glviewer as a native Wayland client of a nested
# Weston and a nested mutter: pointer moves over the client area at 250 a
# second, then arrow keys at 2,000 a second (a typed or pasted burst, sent
# through XTest by tests/support/xtest-burst.c), each storm followed by
# one E. Every event is handled (the pointer ends on the centre, so the
# picture after the E is the white-faced first frame, and the arrows cancel
# out, so the picture after them is the one before them), and the picture keeps up with the
# input as it does on X11: the E's frame is shown, and a following Esc ends
# the run, at most twice as late as after the same storm on X11 in the same
# X server, plus 2 s (a picture that fell behind the input took minutes).
# Each frame is drawn on either, so how fast this machine draws them is
# measured, not guessed. The lags are printed; bench/input-lag.sh measures
# them as a goal.
# Usage: wayland-storm.sh GLVIEWER XTEST-BURST [KEYS]   (DISPLAY must name the X server;
# KEYS, 2,000 unless given, is the key storm's size, the pointer storm a
# quarter of it and the storm before the Esc twice it: smaller under emulation)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
. "$support/client-area.sh"
needs weston
needs mutter
needs dbus-run-session
viewer=$(realpath "$1")
burst=$(realpath "$2")
count=${3:-2000}
make_work
cd "$work" || exit 2
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

# The E's white faces are shown: the right slanted face is white.
white() {
  import -window "$output" "$work/w.png" 2>/dev/null && is_colour "$work/w.png" $((cx + 440)) $((cy + 300)) \
    '[ $r -gt 150 ] && [ $r -eq $g ] && [ $g -eq $b ]'
}

# The lags of the storms on X11, by storm, and the bound they give Wayland's.
declare -A x11_lag=()
keeps_up() {  # keeps_up NAME STORM LAG
  if [ "$1" = x11 ]; then
    x11_lag[$2]=$3
    return
  fi
  local bound=$((2 * ${x11_lag[$2]:-0} + 2000 * $(scale_now)))
  [ "$3" -le "$bound" ] || { echo "  $3 ms; X11 took ${x11_lag[$2]:-?} ms, so at most $bound ms" >&2; return 1; }
}

# The E just sent is shown as fast as on X11, on the picture REFERENCE: every
# event before it was handled. Then E once more gives the colours back.
# With FUZZ, pixels may differ from it by that much: the camera keeps the
# distance that each move's rounding left it (10 give or take a few units in
# the last place of a float, depending on which moves were handled apart),
# which can move a blended pixel by one step, and an edge by a pixel here
# and there (seen: 1 pixel after the pointer storm on X11).
e_shown() {  # e_shown WHAT NAME REFERENCE [FUZZ]
  local t lag
  t=$(now)
  within 300 white
  lag=$(ms_since "$t")
  echo "$name: $1 the E is shown $lag ms after it was sent"
  check "$name: $1 the E is shown as fast as on X11" keeps_up "$name" "$2" "$lag"
  check "$name: $1 the picture is $3's" within 10 shows "$name-after-$2" "$name-$3" "${4:-0}"
  xdotool key e
}

# The viewer's own window on X11 as the output: all of it is the client area.
x11_client() {
  output=$(visible_window '^OpenGL ') || return 1
  cx=0 cy=0
  output_origin
}

storms() {  # storms COMPOSITOR SOCKET (x11 and no socket: this X server)
  local name=$1 t lag
  # The pointer waits on the client centre, where the camera is as start-up put it.
  xdotool mousemove 1279 1023
  if [ "$name" = x11 ]; then
    "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 x11_client || return
  else
    env WAYLAND_DISPLAY="$2" QT_QPA_PLATFORM=wayland "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 find_client || return
  fi
  check "$name: the first frame is drawn" within 20 drawn "$name-first"
  if [ -n "${2:-}" ]; then
    check "$name: the compositor hands the window a pointer move" pointer_onto_centre "$name-first" "${2:-}" || return
  else
    pointer_onto_centre "$name-first"
  fi
  xdotool key e
  check "$name: E draws the faces white" within 10 white
  within 10 client_shot "$name-white"
  xdotool key e

  # Relative moves, from the centre and back to it: an absolute one is a
  # warp of the X pointer, of which a nested mutter hands on no motion.
  local moves=() x=387 y=253 to_x to_y
  for i in $(seq 1 $((count / 4))); do
    to_x=$((100 + (i * 37) % 575)) to_y=$((100 + (i * 53) % 307))
    moves+=(mousemove_relative -- $((to_x - x)) $((to_y - y)) sleep 0.004)
    x=$to_x y=$to_y
  done
  xdotool "${moves[@]}" mousemove_relative -- $((387 - x)) $((253 - y)) key e
  e_shown "after $((count / 4)) pointer moves at 250 a second" moves white 1%

  "$burst" keys Left,Right "$count" 2000 >/dev/null
  xdotool key e
  # The arrows cancel exactly: the picture is the one before them.
  e_shown "after $count arrow keys" keys after-moves

  "$burst" keys Left,Right $((2 * count)) 2000 >/dev/null
  xdotool key Escape
  t=$(now)
  wait_exit "$pid" 300
  lag=$(ms_since "$t")
  echo "$name: Esc after $((2 * count)) more keys ends the run $lag ms after it was sent"
  check "$name: Esc after a key storm ends the run as fast as on X11" keeps_up "$name" esc "$lag"
  check "$name: with status 0" exited_with 0
}

storms x11
if start_weston wayland-storm 1024 768; then
  weston=$!
  storms weston wayland-storm
  kill "$weston"
  wait "$weston" 2>/dev/null
else
  check "Weston starts" false
fi
if ! mutter_nests; then
  echo "$mutter_unnested"
elif start_mutter wayland-storm-mutter; then
  storms mutter wayland-storm-mutter
  stop_mutter
else
  check "mutter starts" false
fi
summary
