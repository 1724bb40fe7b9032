#!/usr/bin/env bash
# Bursts of input far faster than any device, sent by the test through XTest
# (tests/support/xtest-burst.c), into the real glviewer on X11 and as a
# native Wayland client of a nested Weston and a nested mutter:
# - every key press is applied exactly once, none lost, none repeated: an odd
#   number of E presses leaves the faces white, and as many Left as Right
#   presses, each in a burst of its own, give the picture before them again
#   (a press lost or added turns the figure by 3 degrees); each burst ends
#   with a 1, whose light switch shows only once the burst is handled;
# - the viewer stays connected through them (a compositor drops a client that
#   does not read its events);
# - after a burst of pointer moves ending on the client centre, queued moves
#   fold into the latest: the picture is the first frame's (up to the camera
#   distance's rounding), and an Esc sent right after the burst ends the run,
#   counted from the viewer's receipt of it, at most twice as late as after
#   the same burst on X11 in the same X server, plus 1 s (a viewer that drew
#   every queued move took half a minute).
# Usage: input-bursts.sh GLVIEWER XTEST-BURST [KEYS]   (DISPLAY names the X
# server; the key bursts are 5 x KEYS presses, 10,000 unless KEYS is given
# (the E burst one more, the arrows half each way), the pointer burst 50 x
# KEYS moves)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
. "$support/client-area.sh"
needs weston
needs mutter
needs dbus-run-session
viewer=$(realpath "$1")
burst=$(realpath "$2")
count=$((5 * ${3:-2000}))
moves=$((50 * ${3:-2000}))
make_work
cd "$work" || exit 2
# What the compositors and the viewer would otherwise take from the machine.
mkdir -p "$work/home"
export HOME=$work/home LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

x11_client() {
  output=$(visible_window '^OpenGL ') || return 1
  cx=0 cy=0
  output_origin
}
# The right slanted face: white while E's plain faces are shown, blue otherwise.
face_is() {  # face_is white|blue
  import -window "$output" "$work/w.png" 2>/dev/null || return 1
  if [ "$1" = white ]; then
    is_colour "$work/w.png" $((cx + 440)) $((cy + 300)) '[ $r -gt 150 ] && [ $r -eq $g ] && [ $g -eq $b ]'
  else
    is_colour "$work/w.png" $((cx + 440)) $((cy + 300)) '[ $b -gt 150 ] && [ $r -lt 100 ]'
  fi
}
running() {
  kill -0 "$pid" 2>/dev/null && return
  echo "  the viewer ended; it said:" >&2
  sed 's/^/    /' "$work/err" >&2
  # The compositor's word on it ($name is the running burst's).
  if [ -s "$work/$name.log" ]; then
    echo "  $name's log ends:" >&2
    tail -n 5 "$work/$name.log" | sed 's/^/    /' >&2
  fi
  return 1
}

# Starts the viewer on X11 (no SOCKET) or under the compositor at SOCKET,
# takes the first frame as picture NAME, and then brings the pointer onto
# the client centre from outside (sets pid, output, ox oy, cx cy).
start_viewer() {  # start_viewer NAME SOCKET PICTURE [VARIABLE=VALUE...]
  local name=$1 socket=$2 picture=$3
  shift 3
  xdotool mousemove 1279 1023
  if [ -z "$socket" ]; then
    env "$@" "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 x11_client || return
  else
    env "$@" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$viewer" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$name: the window appears" within 20 find_client || return
  fi
  check "$name: the first frame is drawn" within 20 drawn "$picture"
  if [ -n "$socket" ]; then
    check "$name: the compositor hands the window a pointer move" pointer_onto_centre "$picture" "$socket" || return
  else
    pointer_onto_centre "$picture"
  fi
}

declare -A x11_lag=()
keeps_up() {  # keeps_up NAME LAG
  if [ "$1" = x11 ]; then
    x11_lag[esc]=$2
    return
  fi
  [[ $2 =~ ^[0-9]+$ ]] || { echo "  the viewer's protocol log shows no Esc" >&2; return 1; }
  local bound=$((2 * ${x11_lag[esc]:-0} + 1000 * $(scale_now)))
  [ "$2" -le "$bound" ] || { echo "  $2 ms; X11 took ${x11_lag[esc]:-?} ms, so at most $bound ms" >&2; return 1; }
}

bursts() {  # bursts NAME [SOCKET]   (x11 and no socket: this X server)
  local name=$1 t lag said
  start_viewer "$name" "${2:-}" "$name-first" || return

  # The pictures a burst must end on, each made by single presses first. A
  # burst is followed by 1 (light 0 off), so its picture can only be shown
  # once every press before it has been handled.
  xdotool key 1
  check "$name: 1 switches light 0 off" within 10 changed "$name-dark" "$name-first"
  xdotool key 1 e
  check "$name: E draws the faces white" within 10 face_is white
  within 10 client_shot "$name-white"
  xdotool key 1
  check "$name: 1 switches light 0 off over the white faces" within 10 changed "$name-white-dark" "$name-white"
  xdotool key 1 e
  check "$name: E and 1 twice give the first frame again" within 10 shows "$name-again" "$name-first"

  said=$("$burst" keys e $((count + 1)))
  xdotool key 1
  echo "$name: $((count + 1)) E presses, $said"
  check "$name: after $((count + 1)) E presses the faces are white" within 120 shows "$name-e" "$name-white-dark"
  check "$name: the viewer stays connected" running
  running 2>/dev/null || return
  xdotool key 1 e

  said=$("$burst" keys Right $((count / 2)))
  echo "$name: $((count / 2)) Right presses, $said"
  said=$("$burst" keys Left $((count / 2)))
  echo "$name: $((count / 2)) Left presses, $said"
  xdotool key 1
  check "$name: as many Left as Right presses give the picture before them" within 120 shows "$name-arrows" "$name-dark"
  check "$name: the viewer stays connected" running
  running 2>/dev/null || return
  xdotool key 1

  xdotool key Escape
  wait_exit "$pid" 60
  check "$name: Esc ends the run with status 0" exited_with 0
}

# Milliseconds from the viewer's receipt of its last Esc press, as its
# Wayland protocol log stamps it, to the wall-clock time ENDED (nanoseconds).
# Up to libwayland 1.25 the stamp is the wall clock in microseconds modulo
# 2^32, printed as milliseconds ([1458612.419]); from 1.26 on it is the local
# time of day ([07:36:33.929654]). An object is named wl_keyboard@N up to
# libwayland 1.22, wl_keyboard#N from 1.23.
esc_received_before() {  # esc_received_before ENDED
  local day
  day=$(date -d "@${1:0:-9}.${1: -9}" +%H:%M:%S.%N)
  awk -v ended="$1" -v day="$day" '
    function seconds(t, p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    /wl_keyboard[@#][0-9]+\.key\([0-9]+, [0-9]+, 1, (1|pressed)/ { s = $0; sub(/^\[ */, "", s); sub(/\].*/, "", s); at = s }
    END {
      if (at == "") { print "none"; exit }
      if (at ~ /:/) {
        d = seconds(day) - seconds(at)
        if (d < 0) d += 86400
        printf "%d", d * 1000
        exit
      }
      d = (ended / 1000) % 4294967296 - at * 1000
      if (d < 0) d += 4294967296
      printf "%d", d / 1000
    }' "$work/err"
}

# Esc right after a burst of pointer moves: the moves queued in the viewer
# fold, so the Esc acts at once. What the viewer itself takes is measured:
# on X11 from the Esc's sending, under a compositor from its receipt (a
# nested compositor may take seconds to hand on a burst it was given in one
# go; that is its own backlog, not the viewer's). The moves go at 20,000 a
# second, as a burst of a hand on a fast device would not; every one of
# them still queues behind a frame being drawn.
esc_after_moves() {  # esc_after_moves NAME [SOCKET]
  local name=$1 t ended lag said
  start_viewer "$name" "${2:-}" "$name-esc-first" WAYLAND_DEBUG=client || return
  said=$("$burst" moves "$moves" $((ox + cx)) $((oy + cy)) 775 507 20000)
  xdotool key Escape
  t=$(now)
  wait_exit "$pid" 300
  ended=$(now)
  if [ "$name" = x11 ]; then
    lag=$(((ended - t) / 1000000))
  else
    lag=$(esc_received_before "$ended")
  fi
  echo "$name: $moves pointer moves, $said; an Esc right after them ends the run $lag ms after the viewer had it ($(((ended - t) / 1000000)) ms after it was sent)"
  check "$name: Esc after a pointer burst ends the run as fast as on X11" keeps_up "$name" "$lag"
  check "$name: with status 0" exited_with 0
}

# The pointer moves fold into the latest: their last, the centre, gives the first frame.
folds() {  # folds NAME [SOCKET]
  local name=$1
  start_viewer "$name" "${2:-}" "$name-first" || return
  "$burst" moves "$moves" $((ox + cx)) $((oy + cy)) 775 507 20000 >/dev/null
  xdotool key e
  check "$name: the viewer stays connected through $moves pointer moves" running
  running 2>/dev/null || return
  check "$name: after $moves pointer moves the E is shown" within 120 face_is white
  xdotool key e
  check "$name: the last move, on the centre, gives the first frame" within 120 shows "$name-moved" "$name-first" 1%
  xdotool key Escape
  wait_exit "$pid" 60
}

run_under() {  # run_under COMPOSITOR
  case $1 in
    x11) bursts x11; folds x11; esc_after_moves x11 ;;
    weston)
      if start_weston input-bursts 1024 768; then
        local weston=$!
        bursts weston input-bursts
        folds weston input-bursts
        esc_after_moves weston input-bursts
        kill "$weston"
        wait "$weston" 2>/dev/null
      else
        check "Weston starts" false
      fi ;;
    mutter)
      if ! mutter_nests; then
        echo "$mutter_unnested"
      elif start_mutter input-bursts-mutter; then
        bursts mutter input-bursts-mutter
        # Not where the moves end: nested in an X server, mutter hands a
        # burst on only in part (seen: 400 of 100,000 moves reached the
        # client, the last not among them), so no picture can say whether
        # the viewer took the last one.
        esc_after_moves mutter input-bursts-mutter
        stop_mutter
      else
        check "mutter starts" false
      fi ;;
  esac
}
run_under x11
run_under weston
run_under mutter
summary
