#!/usr/bin/env bash
# The X server goes away under the running viewer: idle, animating, with the
# help box open, decoding a large picture, without and with a window manager.
# The viewer ends with one line on stderr and status 1, without a signal or a
# core file; in a decode it ends there, without going on to build the texture.
# Usage: display-lost.sh GLVIEWER [GLTRACE-PRELOAD]   (starts X servers of its own)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
needs Xvfb
needs openbox
needs cjpeg
viewer=$(realpath "$1")
# Without the call trace the decode case is left out.
preload=${2:+$(realpath "$2")}
make_work
cd "$work" || exit 2
private_runtime_dir
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
ulimit -c unlimited 2>/dev/null   # a crash would leave a core file here

# One run: its own X server, the window manager if asked, the viewer brought
# into STATE, then the server killed.
lost() {  # lost WM STATE
  x="" wmpid="" pid=""
  run_lost "$@"
  local result=$?
  # Whatever the run started ends with it.
  kill $x $wmpid $pid 2>/dev/null
  wait $x $wmpid $pid 2>/dev/null
  return $result
}
run_lost() {
  local wm=$1 state=$2
  rm -f "$work/display"
  # -noreset: without it the server resets whenever its last client leaves,
  # and the first client here is a probe (xprop, xdotool) that comes and goes
  # before Openbox or the viewer connects. A server starting alongside (ctest
  # -j) may have taken this display's socket file away meanwhile, and then the
  # reset makes the listening sockets anew: a client connecting in that moment
  # is refused ("Failed to open the display", "no display could be reached").
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  x=$!
  within 10 test -s "$work/display" || { echo "  the X server did not start" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  if [ "$wm" = openbox ]; then
    HOME=$work XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wmpid=$!
    within 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
      { echo "  Openbox did not start:" >&2; cat "$work/openbox.log" >&2; return 1; }
  fi
  rm -f "$work/trace"
  local traced=()
  [ -n "$preload" ] && traced=(env "$(preload "$preload")" GLTRACE_OUT="$work/trace")
  start_in "$work" "${traced[@]}" "$viewer" "$work/large.jpg" ||
    { echo "  no window" >&2; return 1; }
  case $state in
    animating) key q ;;
    box) key F1; wait_window '^glviewer$' 10 >/dev/null || { echo "  no help box" >&2; return 1; } ;;
    decoding)
      # Held still once the decode has taken its first hundred MiB, so that
      # the server goes while the decode has most of its rows before it.
      before=$(resident_kib)
      key y u
      within 30 decode_started || { echo "  the decode did not start" >&2; return 1; }
      kill -STOP "$pid" ;;
  esac
  kill -9 "$x"
  wait "$x" 2>/dev/null
  [ "$state" = decoding ] && kill -CONT "$pid"
  wait_exit "$pid" 10
  if [ "$state" = decoding ] && grep -q 'gluBuild2DMipmaps' "$work/trace"; then
    echo "  the decode went on to the texture after the server had gone" >&2
    return 1
  fi
  echo "  $wm, $state: status $status; stderr: $(tr '\n' '|' <"$work/err")"
  exited_with 1 && equals "$(cat "$work/err")" "glviewer: the connection to the X server broke" &&
    ! ls "$work"/core* >/dev/null 2>&1
}

resident_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"; }
decode_started() { [ "$(resident_kib)" -gt $((before + 100 * 1024)) ]; }
# An 8192 x 8192 arithmetic-coded progressive picture of noise: seconds of
# decoding, all of it on the user-interface thread.
if [ -n "$preload" ]; then
  { printf 'P6\n8192 8192\n255\n'; head -c $((8192 * 8192 * 3)) /dev/urandom; } |
    cjpeg -arithmetic -progressive -quality 75 >"$work/large.jpg" || { echo "cjpeg failed" >&2; exit 2; }
fi

for wm in ${WMS:-none openbox}; do
  for state in idle animating box ${preload:+decoding}; do
    check "X server lost ($wm, $state): the program's one line, status 1, no core" lost $wm $state
  done
done
summary
