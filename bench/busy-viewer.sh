#!/usr/bin/env bash
# Input at real rates while the viewer's own thread is busy: the viewer as a
# native Wayland client of a nested compositor loads an 8192 x 8192 texture
# (Y, then U: the decode holds its thread for most of a second) while a
# 1,000 Hz mouse moves over the client area and then a held arrow key
# repeats. Prints for each run: whether the viewer kept its connection,
# the frames drawn for the moves and the last frame's delay after the last
# move (stamped by tests/support/frame-times.c), the longest the thread
# went without a frame meanwhile (the load), and how many frames came
# after the key's release (a repeat that outlives its release turns the
# figure on). Nothing here passes or fails.
# Usage: busy-viewer.sh [GLVIEWER] [COMPOSITOR...]   (weston, mutter; both
# unless named). RUNS (3) runs each. For two cores: taskset -c 0,1 bash busy-viewer.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${BUSY_VIEWER_IN_XVFB:-}" ]; then
  viewer=$(realpath "${1:-$root/build/glviewer}")
  shift || true
  # shellcheck disable=SC2086  # one argument per compositor
  BUSY_VIEWER_IN_XVFB=1 exec "$root/tests/support/with-xvfb.sh" bash "$0" "$viewer" ${*:-weston mutter}
fi
. "$root/tests/support/checks.sh"
. "$root/tests/support/client-area.sh"
viewer=$1
shift
burst=$(dirname "$viewer")/tests/xtest_burst
frame_times=$(dirname "$viewer")/tests/frame_times.so
[ -x "$burst" ] && [ -f "$frame_times" ] || { echo "busy-viewer: build the tests first" >&2; exit 2; }
runs=${RUNS:-3}
make_work
cd "$work" || exit 2
mkdir -p "$work/home"
export HOME=$work/home LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS
# The largest texture the viewer takes, in the folder it reads it from.
convert -size 8192x8192 gradient:red-blue -quality 90 "$work/tekstura.jpg"
frames=$work/frames
frames_drawn() { wc -l <"$frames" | tr -d ' '; }

one() {  # one COMPOSITOR SOCKET RUN
  local comp=$1 socket=$2 run=$3 said ended lag before moved kept after released
  : >"$frames"
  xdotool mousemove 1279 1023
  env LD_PRELOAD="$frame_times" FRAME_TIMES_FILE="$frames" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  if ! within 20 find_client || ! within 20 drawn first || ! pointer_onto_centre first "$socket"; then
    echo "$comp run $run: the viewer's window is not shown"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  xdotool key y
  before=$(frames_drawn)
  # The moves for 3 s; the texture's load half a second in.
  "$burst" moves 3000 $((ox + cx)) $((oy + cy)) 775 507 1000 >"$work/moves" &
  local mover=$!
  sleep 0.5
  xdotool key u
  wait "$mover"
  said=$(cat "$work/moves")
  ended=${said##*ended }
  sleep 2
  moved=$(($(frames_drawn) - before))
  lag=$(awk -v ended="$ended" '{ last = $1 } END { d = (last - ended) * 1000; if (d < 0) d = 0; printf "%d", d }' "$frames")
  # The longest the thread went without a frame during the moves: the load.
  gap=$(awk -v from="$before" 'NR > from + 1 && ($1 - prev) * 1000 > g { g = ($1 - prev) * 1000 } { prev = $1 } END { printf "%d", g }' "$frames")
  # A held key: a second of repeats, then its release.
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  sleep 0.5
  released=$(frames_drawn)
  sleep 1.5
  after=$(($(frames_drawn) - released))
  if kill -0 "$pid" 2>/dev/null; then kept=yes; else kept=no; fi
  xdotool key Escape
  wait_exit "$pid" 30
  printf '%-8s %4s   %-4s %7s %9s %8s %10s\n' "$comp" "$run" "$kept" "$moved" "$gap" "$lag" "$after"
}

printf '%-8s %4s   %-4s %7s %9s %8s %10s\n' compositor run kept frames "stall ms" "last ms" "after key"
for comp in "$@"; do
  case $comp in
    weston) start_weston busy-viewer 1024 768 >/dev/null 2>&1 || { echo "weston does not start"; continue; }
      comp_pid=$!
      socket=busy-viewer ;;
    mutter) start_mutter busy-viewer-mutter >/dev/null 2>&1 || { echo "mutter does not start"; continue; }
      socket=busy-viewer-mutter ;;
    *) echo "busy-viewer: no compositor $comp" >&2; continue ;;
  esac
  for run in $(seq 1 "$runs"); do one "$comp" "$socket" "$run"; done
  case $comp in
    weston) kill "$comp_pid"; wait "$comp_pid" 2>/dev/null ;;
    mutter) stop_mutter ;;
  esac
done
echo "($(nproc) processors; 3,000 moves at 1,000 a second over an 8192 x 8192 texture's load, then a key held for 1 s)"
