#!/usr/bin/env bash
# Bursts of input far faster than any device (XTest as fast as the X server
# takes it: about 150,000 key presses a second), into the viewer and into a
# peer client that reads its socket in its own loop (weston-simple-egl, full
# screen), each a native Wayland client of the same nested compositor on the
# same processors. After the burst an Esc; printed for each run: whether the
# client kept its connection (it received the Esc, as its Wayland protocol
# log shows: a compositor drops a client that does not read its events in
# time) and the seconds from the X server's receipt of the burst's last
# event to the client's exit; and whether the compositor itself still runs
# (Weston 10 has been seen to end in a burst of moves). Nothing here passes or fails: how fast the
# compositor hands a burst on is its own, and the peer gives the measure.
# The suite's glviewer_input_rates checks input at the rates devices reach.
# Usage: input-bursts.sh [GLVIEWER] [COMPOSITOR...]   (weston, mutter; both
# unless named). RUNS (3) runs each; KEYS (10,001) E presses, MOVES
# (100,000) pointer moves. For two cores: taskset -c 0,1 bash input-bursts.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# The script runs itself again against a private X server.
if [ -z "${INPUT_BURSTS_IN_XVFB:-}" ]; then
  viewer=$(realpath "${1:-$root/build/glviewer}")
  shift || true
  # shellcheck disable=SC2086  # one argument per compositor
  INPUT_BURSTS_IN_XVFB=1 exec "$root/tests/support/with-xvfb.sh" bash "$0" "$viewer" ${*:-weston mutter}
fi
. "$root/tests/support/checks.sh"
. "$root/tests/support/client-area.sh"
viewer=$1
shift
burst=$(dirname "$viewer")/tests/xtest_burst
[ -x "$burst" ] || { echo "input-bursts: build the tests first ($burst)" >&2; exit 2; }
needs weston-simple-egl
runs=${RUNS:-3}
keys=${KEYS:-10001}
moves=${MOVES:-100000}
make_work
cd "$work" || exit 2
mkdir -p "$work/home"
export HOME=$work/home LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS
now() { date +%s.%N; }

# The client's protocol log shows its keyboard focus, and later its Esc
# (key code 1, pressed; wl_keyboard@N up to libwayland 1.22, #N from 1.23).
focused() { grep -Eq 'wl_keyboard[@#][0-9]+\.enter\(' "$work/client.err"; }
had_esc() { grep -Eq 'wl_keyboard[@#][0-9]+\.key\([0-9]+, [0-9]+, 1, (1|pressed)' "$work/client.err"; }

# One run: starts CLIENT (viewer or peer) under the compositor at SOCKET,
# sends the burst (keys or moves) and an Esc; prints a line of the table.
one() {  # one COMPOSITOR SOCKET CLIENT BURST RUN
  local comp=$1 socket=$2 client=$3 kind=$4 run=$5 said ended exited kept lag
  xdotool mousemove 1279 1023
  if [ "$client" = viewer ]; then
    env WAYLAND_DEBUG=client WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$viewer" >"$work/client.out" 2>"$work/client.err" &
  else
    env WAYLAND_DEBUG=client WAYLAND_DISPLAY="$socket" weston-simple-egl -f >"$work/client.out" 2>"$work/client.err" &
  fi
  pid=$!
  if ! within 20 focused; then
    echo "$comp $client $kind run $run: no keyboard focus"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  # The viewer's own client area, or the peer's full-screen one in the same
  # place: both take the moves over the same screen pixels.
  xdotool windowfocus --sync "$output" 2>/dev/null
  if [ "$client" = viewer ] && within 20 find_client; then :; else cx=100 cy=100; output_origin; fi
  xdotool mousemove $((ox + cx + 387)) $((oy + cy + 253))
  if [ "$kind" = keys ]; then
    said=$("$burst" keys e "$keys")
  else
    said=$("$burst" moves "$moves" $((ox + cx)) $((oy + cy)) 775 507)
  fi
  ended=${said##*ended }
  xdotool key Escape
  within 300 bash -c "! kill -0 $pid 2>/dev/null"
  exited=$(now)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if had_esc; then kept=yes; else kept=no; fi
  [ -z "${KEEP_LOGS:-}" ] || cp "$work/client.err" "$KEEP_LOGS/$comp-$client-$kind-$run.err"
  lag=$(awk -v a="$exited" -v b="$ended" 'BEGIN { printf "%.2f", a - b }')
  # A compositor that ended in the burst dropped every client with it.
  if kill -0 "$comp_pid" 2>/dev/null; then up=yes; else up=no; fi
  printf '%-8s %-7s %-6s %4s   %-4s %8s   %s\n' "$comp" "$client" "$kind" "$run" "$kept" "$lag" "$up"
}

# Starts COMPOSITOR afresh (sets socket and comp_pid), or fails.
start_compositor() {  # start_compositor COMPOSITOR
  case $1 in
    weston) start_weston input-bursts 1024 768 >/dev/null 2>&1 || return 1
      comp_pid=$!
      socket=input-bursts ;;
    mutter) start_mutter input-bursts-mutter >/dev/null 2>&1 || return 1
      comp_pid=$mutter
      socket=input-bursts-mutter ;;
  esac
}
stop_compositor() {
  case $1 in
    weston) kill "$comp_pid" 2>/dev/null; wait "$comp_pid" 2>/dev/null ;;
    mutter) stop_mutter ;;
  esac
  rm -f "$XDG_RUNTIME_DIR/$socket" "$XDG_RUNTIME_DIR/$socket.lock"
}

printf '%-8s %-7s %-6s %4s   %-4s %8s   %s\n' compositor client burst run kept "exit s" "compositor runs"
for comp in "$@"; do
  case $comp in weston | mutter) ;; *) echo "input-bursts: no compositor $comp" >&2; continue ;; esac
  start_compositor "$comp" || { echo "$comp does not start"; continue; }
  for kind in keys moves; do
    for run in $(seq 1 "$runs"); do
      for client in viewer peer; do
        one "$comp" "$socket" "$client" "$kind" "$run"
        # A compositor that ended is started again for the next run.
        if ! kill -0 "$comp_pid" 2>/dev/null; then
          stop_compositor "$comp"
          start_compositor "$comp" || { echo "$comp does not start again"; break 3; }
        fi
      done
    done
  done
  stop_compositor "$comp"
done
echo "($(nproc) processors; $keys E presses, $moves pointer moves, each burst as fast as XTest takes it)"
