#!/usr/bin/env bash
# How far the picture falls behind a storm of input on Wayland: the viewer as
# a native client of a nested Weston and a nested mutter, in a private X
# server; a pointer storm (250 moves a second for 5 s over the client area)
# and a key storm (5,000 arrow keys as fast as they come), each followed by
# one E. Prints, for each, the seconds from the E's sending until the viewer
# commits the frame that shows it (read off the Wayland protocol log of the
# viewer, WAYLAND_DEBUG, whose clock is the wall clock), until a screenshot
# shows its white faces, and from a following Esc until the process has
# ended; first for one E without a storm, the screenshot's own delay.
# Usage: input-lag.sh [GLVIEWER] [COMPOSITOR...]   (weston, mutter)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# The script runs itself again against a private X server.
if [ -z "${INPUT_LAG_IN_XVFB:-}" ]; then
  viewer=$(realpath "${1:-$root/build/glviewer}")
  shift || true
  # shellcheck disable=SC2086  # one argument per compositor
  INPUT_LAG_IN_XVFB=1 exec "$root/tests/support/with-xvfb.sh" bash "$0" "$viewer" ${*:-weston mutter}
fi
. "$root/tests/support/checks.sh"
viewer=$1
shift
burst=$(dirname "$viewer")/tests/xtest_burst
make_work
private_runtime_dir
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

start_lag_weston() {
  start_weston wayland-lag 1024 768 >/dev/null 2>&1 || return 1
  comp=$!
}
start_lag_mutter() {
  mutter_nests || { echo "  $mutter_unnested"; return 1; }
  start_mutter wayland-lag >/dev/null 2>&1 || return 1
  comp=$mutter
}
stop() { kill $(ps -o pid= --ppid "$comp" 2>/dev/null) "$comp" 2>/dev/null; wait "$comp" 2>/dev/null; rm -f "$XDG_RUNTIME_DIR"/wayland-lag*; }

find_client() {
  # CLIENT_AT=X,Y names where the client area stands, for a viewer whose
  # window lets the background through and so cannot be found by its black.
  if [ -n "${CLIENT_AT:-}" ]; then
    IFS=, read -r cx cy <<<"$CLIENT_AT"
    import -window "$output" "$work/o.png" 2>/dev/null || return 1
    local r g b
    read -r r g b < <(pixel "$work/o.png" $((cx + 440)) $((cy + 300)))
    [ "$b" -gt 150 ]
    return
  fi
  import -window "$output" "$work/o.png" 2>/dev/null || return 1
  local box
  box=$(convert "$work/o.png" -fill white +opaque black -morphology Close Square:4 -format "%@" info: 2>/dev/null)
  [[ $box =~ ^775x507\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cx=${BASH_REMATCH[1]} cy=${BASH_REMATCH[2]}
}
# The right slanted face, white once E has been handled (blue before).
white() {
  import -window "$output" "$work/w.png" 2>/dev/null || return 1
  local r g b
  read -r r g b < <(pixel "$work/w.png" $((cx + 440)) $((cy + 300)))
  [ "$r" -gt 150 ] && [ "$r" -eq "$g" ] && [ "$g" -eq "$b" ]
}

# Seconds from SENT (wall clock, microseconds) to the first commit of the
# surface of the window after the last E press the viewer received, and to
# the receipt of that press. The protocol
# log stamps each message with the wall clock in microseconds modulo 2^32,
# printed as milliseconds.
commit_lag() {  # commit_lag SENT
  awk -v sent="$1" '
    /get_xdg_surface/ { if (match($0, /wl_surface[@#][0-9]+/)) surface = substr($0, RSTART, RLENGTH) ".commit()" }
    /wl_keyboard[@#][0-9]+\.key\(/ && /, 18, 1\)$/ { e = NR; found = 0; received = stamp() }
    e && !found && NR > e && index($0, "-> " surface) { found = 1; at = stamp() }
    END {
      if (!found) { print "? s (no commit found)"; exit }
      printf "%.3f s (received after %.3f s)", since(at), since(received)
    }
    # The stamp is padded to seven digits: "[ 446788.651]".
    function stamp(  s) {
      s = $0
      sub(/^\[ */, "", s)
      sub(/\].*/, "", s)
      return s + 0
    }
    function since(ms,  d) {
      d = ms * 1000 - sent % 4294967296
      if (d < 0) d += 4294967296
      return d / 1000000
    }' "$work/err"
}

run() {  # run STORM
  xdotool mousemove 0 0 mousemove 1279 1023
  env WAYLAND_DEBUG=1 WAYLAND_DISPLAY=wayland-lag QT_QPA_PLATFORM=wayland "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  within 20 find_client || { echo "  no window"; kill $pid; return; }
  xdotool windowfocus --sync "$output" 2>/dev/null
  local t
  case $1 in
    none) ;;  # the delay of the measurement itself: one E, no storm
    pointer)
      # Relative moves from the centre and back: xdotool's absolute move
      # warps the X pointer, and a nested mutter hands on no motion for that.
      local moves=() x=387 y=253 to_x to_y
      for i in $(seq 1 1250); do
        to_x=$((100 + (i * 37) % 575)) to_y=$((100 + (i * 53) % 307))
        moves+=(mousemove_relative -- $((to_x - x)) $((to_y - y)) sleep 0.004)
        x=$to_x y=$to_y
      done
      xdotool mousemove $((cx + 387)) $((cy + 253)) "${moves[@]}" mousemove_relative -- $((387 - x)) $((253 - y)) ;;
    burst)
      # 100,000 moves at once through XTest: folded, they draw a handful of frames.
      "$burst" moves 100000 "$cx" "$cy" 775 507 >/dev/null ;;
    keys)
      local keys=()
      for i in $(seq 1 2500); do keys+=(Left Right); done
      xdotool key --delay 0 "${keys[@]}" ;;
  esac
  xdotool mousemove $((cx + 387)) $((cy + 253))
  # Both clocks are read just before the E is sent.
  local sent_us; sent_us=$(($(date +%s%N) / 1000))
  t=$(now)
  xdotool key e
  within 600 white
  local lag; lag=$(since "$t")
  local committed; committed=$(commit_lag "$sent_us")
  xdotool key Escape
  t=$(now)
  wait_exit "$pid" 600
  echo "  $1 storm: the last picture committed $committed after the last input, on screen after $lag s; Esc ended it after $(since "$t") s (status $status)"
  if [ "$1" = burst ]; then
    # What the folding saved: the moves the viewer took off the connection
    # against the frames it committed meanwhile.
    # The viewer follows the pointer with a second pointer object of its
    # own: the moves of the busiest one.
    moves=$(grep -o 'wl_pointer[@#][0-9]*\.motion(' "$work/err" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $1 }')
    echo "  burst: ${moves:-0} pointer moves received (by one pointer object), $(grep -c ' -> wl_surface[@#][0-9]*\.commit()' "$work/err") frames committed"
  fi
}

for c in "$@"; do
  echo "$c:"
  case $c in weston) start_lag_weston ;; mutter) start_lag_mutter ;; *) false ;; esac || { echo "  $c does not start"; stop; continue; }
  run none
  run pointer
  run burst
  run keys
  stop
done
