#!/usr/bin/env bash
# A Wayland compositor that offers no seat (Weston's headless back end has no
# input devices): the viewer starts, makes its context current and keeps
# running, with no input to take; when the compositor goes it ends with its
# own one line and status 1, without a signal.
# Usage: seatless.sh GLVIEWER WATCH-LIBRARY
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
needs weston
viewer=$(realpath "$1")
watch=$(realpath "$2")
make_work
cd "$work" || exit 2
private_runtime_dir
unset DISPLAY
ulimit -c unlimited 2>/dev/null   # a crash would leave a core file here

weston --backend=headless-backend.so --socket=seatless --no-config --idle-time=0 --log="$work/weston.log" &
weston=$!
check "the headless Weston starts" within 20 test -S "$XDG_RUNTIME_DIR/seatless" || { kill $weston; summary; exit; }

WAYLAND_DISPLAY=seatless QT_QPA_PLATFORM=wayland GL_CURRENT_WATCH_FILE="$work/watch" \
  env "$(preload "$watch")" "$viewer" >"$work/out" 2>"$work/err" &
pid=$!
alive() { kill -0 "$pid" 2>/dev/null; }
made_current() { grep -q '^current' "$work/watch" 2>/dev/null; }
check "the viewer makes its context current" within 20 made_current
check "and still runs" alive

kill "$weston"
wait "$weston" 2>/dev/null
wait_exit "$pid" 10
echo "  status $status; stderr: $(tr '\n' '|' <"$work/err")"
check "the compositor gone: status 1" exited_with 1
# The GL driver may say things of its own; the program says one line.
check "the program's one line" equals "$(grep '^glviewer: ' "$work/err")" \
  "glviewer: the connection to the Wayland compositor broke; the compositor is gone"
check "no core file" bash -c "! ls '$work'/core* >/dev/null 2>&1"
summary
