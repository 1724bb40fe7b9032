#!/usr/bin/env bash
# Input at the rates real devices reach, sent through XTest
# (tests/support/xtest-burst.c) into the real glviewer on X11 and as a
# native Wayland client of a nested Weston, mutter and sway:
# - key repeat, 100 presses a second, and a typed or pasted burst, 2,000 keys
#   a second: every press is applied once and draws its one frame (a
#   preloaded stamp counts the frames, tests/support/frame-times.c); an odd
#   number of E presses leaves the faces white, as many Left as Right
#   presses give the picture before them again;
# - a 1,000 Hz mouse for 10 s over the client area, ending on its centre:
#   the moves fold into the right picture, the first frame's (up to the
#   camera distance's rounding);
# - after each, the viewer's last frame is drawn within a guard of 0.2 s of
#   the last input (stretched with the load, as every limit of the suite's),
#   counted from the X server's receipt of it: input a user makes does not
#   pile up behind frames (under an emulator the delay is only shown).
# Full-speed bursts are measured, against a peer client, by
# bench/input-bursts.sh.
# Usage: input-rates.sh GLVIEWER XTEST-BURST FRAME-TIMES [SCALE]   (DISPLAY
# names the X server; SCALE divides the bursts' lengths, for an emulated
# processor)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
. "$support/client-area.sh"
needs weston
needs mutter
needs dbus-run-session
viewer=$(realpath "$1")
burst=$(realpath "$2")
frame_times=$(realpath "$3")
part=${4:-1}
make_work
cd "$work" || exit 2
mkdir -p "$work/home"
export HOME=$work/home LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS

# The guard on how long after the last input its frame may come, in ms.
last_frame_guard_ms=200
repeats=$((200 / part + 1))  # 2 s of key repeat at 100 a second (odd: E ends white)
typed=$((200 / part))        # 0.1 s of typing at 2,000 keys a second
moves=$((10000 / part))      # 10 s of a 1,000 Hz mouse

x11_client() {
  output=$(visible_window '^OpenGL ') || return 1
  cx=0 cy=0
  output_origin
}
face_is() {  # face_is white|blue: the right slanted face
  window_picture "$output" "$work/w.png" || return 1
  if [ "$1" = white ]; then
    is_colour "$work/w.png" $((cx + 440)) $((cy + 300)) '[ $r -gt 150 ] && [ $r -eq $g ] && [ $g -eq $b ]'
  else
    is_colour "$work/w.png" $((cx + 440)) $((cy + 300)) '[ $b -gt 150 ] && [ $r -lt 100 ]'
  fi
}
running() {
  kill -0 "$pid" 2>/dev/null && return
  local ended=0
  wait "$pid" 2>/dev/null || ended=$?
  echo "  the viewer ended with status $ended (more than 128: killed by signal $((ended - 128))); it said:" >&2
  sed 's/^/    /' "$work/err" >&2
  return 1
}

frames_drawn() { wc -l <"$frames" | tr -d ' '; }
frames_reach() { [ "$(frames_drawn)" -ge "$1" ]; }  # frames_reach COUNT
# The frames reached COUNT, or the viewer has ended and none will come.
frames_settle() { frames_reach "$1" || ! kill -0 "$pid" 2>/dev/null; }  # frames_settle COUNT

# Milliseconds from the X server's receipt of the last input (ENDED, wall
# clock seconds, as xtest-burst prints it) to the latest frame's stamp; 0
# when the frame came before the input's end (a key's release).
last_frame_lag() {  # last_frame_lag ENDED
  awk -v ended="$1" '{ last = $1 } END { d = (last - ended) * 1000; if (d < 0) d = 0; printf "%d", d }' "$frames"
}
# Under an emulator a frame takes a good part of a second: there the delay
# is only shown, the guard being about the program on a real processor.
in_time() {  # in_time LAG
  local guard=$((last_frame_guard_ms * $(scale_now)))
  if [ -n "${GLVIEWER_EMULATED:-}" ]; then
    echo "  (emulated: the last frame came $1 ms after the last input; the guard of $guard ms is for a real processor)"
    return 0
  fi
  [ "$1" -le "$guard" ] || { echo "  the last frame came $1 ms after the last input; the guard is $guard ms" >&2; return 1; }
}

# Sends a burst (xtest-burst's arguments) and sets ended, before (the frames
# drawn before it) and said.
send() {
  before=$(frames_drawn)
  said=$("$burst" "$@")
  ended=${said##*ended }
}

# KEYS presses of KEY at RATE a second: each draws its frame, and the last
# frame comes in time. Fails only when the viewer has ended.
presses() {  # presses WHAT KEY COUNT RATE
  local what=$1 lag
  send keys "$2" "$3" "$4"
  echo "$name: $what: $3 $2 presses at $4 a second, $said"
  within 60 frames_settle $((before + $3))
  check "$name: $what: the viewer stays connected" running || return
  check "$name: $what: every press draws its frame" frames_reach $((before + $3))
  lag=$(last_frame_lag "$ended")
  echo "$name: $what: $(($(frames_drawn) - before)) frames, the last $lag ms after the last input"
  check "$name: $what: one frame for each press, none more" equals "$(($(frames_drawn) - before))" "$3"
  check "$name: $what: the last frame within the guard" in_time "$lag"
  return 0  # only an ended viewer ends the platform's run
}

# Starts the viewer on X11 (no SOCKET) or under the compositor at SOCKET,
# its frames stamped, takes the first frame as picture NAME-first and brings
# the pointer onto the client centre from outside.
start_viewer() {  # start_viewer NAME SOCKET
  local name=$1 socket=$2
  frames=$work/$name.frames
  : >"$frames"
  xdotool mousemove 1279 1023
  if [ -z "$socket" ]; then
    env $(preload "$frame_times") FRAME_TIMES_FILE="$frames" "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 x11_client || return
  else
    env $(preload "$frame_times") FRAME_TIMES_FILE="$frames" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
      "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 find_client || return
  fi
  check "$name: the first frame is drawn" within 20 drawn "$name-first"
  if [ -n "$socket" ]; then
    check "$name: the compositor hands the window a pointer move" pointer_onto_centre "$name-first" "$socket" || return
  else
    pointer_onto_centre "$name-first"
  fi
}

rates() {  # rates NAME [SOCKET]   (x11 and no socket: this X server)
  local name=$1 lag
  start_viewer "$name" "${2:-}" || return
  xdotool key e
  check "$name: E draws the faces white" within 10 face_is white
  within 10 client_shot "$name-white"
  xdotool key e
  check "$name: E again gives the first frame" within 10 shows "$name-again" "$name-first"

  presses "key repeat" e "$repeats" 100 || return
  check "$name: after $repeats E presses the faces are white" within 20 shows "$name-repeat" "$name-white"
  presses "key repeat" e "$repeats" 100 || return
  check "$name: after $repeats more the first frame again" within 20 shows "$name-repeat-back" "$name-first"

  presses "typing" Right "$typed" 2000 || return
  presses "typing" Left "$typed" 2000 || return
  check "$name: as many Left as Right presses give the first frame" within 20 shows "$name-typed" "$name-first"

  # Under an emulator mutter, itself starved of the processors, takes its
  # pointer from the viewer in the middle of the mouse's moves (a
  # wl_pointer.leave with the pointer still over the window, in the
  # viewer's protocol log) and sends it nothing more: the last move is
  # never the viewer's. The moves run under mutter on a real processor.
  if [ "$name" = mutter ] && [ -n "${GLVIEWER_EMULATED:-}" ]; then
    echo "$name: a 1,000 Hz mouse: left out under emulation, where mutter takes the pointer from the window midway"
  else
    send moves "$moves" $((ox + cx)) $((oy + cy)) 775 507 1000
    echo "$name: a 1,000 Hz mouse: $said"
    check "$name: the viewer stays connected through the mouse" running || return
    check "$name: the last move, on the centre, gives the first frame" within 20 shows "$name-moved" "$name-first" 1%
    lag=$(last_frame_lag "$ended")
    echo "$name: a 1,000 Hz mouse: $(($(frames_drawn) - before)) frames for $moves moves, the last $lag ms after the last move"
    check "$name: a 1,000 Hz mouse: the last frame within the guard" in_time "$lag"
  fi

  xdotool key Escape
  wait_exit "$pid" 20
  check "$name: Esc ends the run with status 0" exited_with 0
}

# sway's output: its window of the size it is given by default.
sway_output() {
  output=$(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) .*: ()  1024x768+0+0 .*/\1/p" | head -n 1)
  [ -n "$output" ]
}

for platform in ${PLATFORMS:-x11 weston mutter sway}; do
  case $platform in
    x11) rates x11 ;;
    weston)
      if start_weston input-rates 1024 768; then
        weston=$!
        rates weston input-rates
        kill "$weston"
        wait "$weston" 2>/dev/null
      else
        check "Weston starts" false
      fi ;;
    mutter)
      if ! mutter_nests; then
        echo "$mutter_unnested"
      elif start_mutter input-rates-mutter; then
        rates mutter input-rates-mutter
        stop_mutter
      else
        check "mutter starts" false
      fi ;;
    sway)
      # Floating on whole pixels, over a background of a colour of its own.
      if start_sway_nested "$(printf 'output * bg #336699 solid_color\nfor_window [app_id=".*"] floating enable, move position 100 100')" &&
        within 10 sway_output; then
        rates sway "$socket"
      else
        check "sway starts" false
        tail -n 20 "$work/sway.log" >&2
      fi
      kill "$comp" 2>/dev/null
      wait "$comp" 2>/dev/null ;;
  esac
done
summary
