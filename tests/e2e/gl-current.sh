#!/usr/bin/env bash
# The viewer's OpenGL context watched from outside by a preloaded library
# that asks, at every OpenGL and GLU call the viewer makes, whether a context
# is current: on X11 and on Wayland (a nested Weston) none is made without
# one, after the close included. (How often the context is made current is
# make-current.sh's business.)
# Usage: gl-current.sh GLVIEWER WATCH-LIBRARY   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
viewer=$(realpath "$1")
watch=$(realpath "$2")
make_work
cd "$work" || exit 2

# Fifteen keys that each draw a frame and open no box, then Esc.
keys=(e e r r t t 1 1 Right Left Up Down y y w)

watched() {  # watched RECORD: the command that starts the watched viewer
  echo env "GL_CURRENT_WATCH_FILE=$1" "$(preload "$watch")" "$viewer"
}
without_context() { grep '^without-context' "$1" | sort | uniq -c | sed 's/^/  /' >&2; ! grep -q '^without-context' "$1"; }

# ---- X11 ----
blue='[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'
check "the window appears" start_in "$work" $(watched "$work/x11")
check "the first frame is drawn" within 20 shows "$work/x11.png" 440 300 "$blue"
key "${keys[@]}" Escape
await_end
check "Esc ends the run with status 0" exited_with 0
check "the watch saw the context made current" grep -q '^current' "$work/x11"
check "no call is made without a current context on X11" without_context "$work/x11"

# ---- Wayland: a nested Weston with its animations off ----
if command -v weston >/dev/null; then
  check "Weston starts" start_weston wayland-watch 1000 700
  # The pointer inside Weston's output, so that the keys go there.
  xdotool mousemove 0 0 mousemove 999 699
  WAYLAND_DISPLAY=wayland-watch QT_QPA_PLATFORM=wayland $(watched "$work/wayland") >"$work/out" 2>"$work/err" &
  pid=$!
  # The figure's blue face on Weston's output: the first frame is on screen.
  blue_on_output() {
    import -window "$output" "$work/output.png" 2>/dev/null &&
      [ "$(count_pixels "$work/output.png" "b > 0.6 && r == 0 && g == 0")" -gt 1000 ]
  }
  check "the first frame is on Weston's output" within 20 blue_on_output
  key "${keys[@]}" Escape
  await_end
  check "Esc ends the Wayland run with status 0" exited_with 0
  check "the context was made current" grep -q '^current' "$work/wayland"
  check "no call is made without a current context on Wayland" without_context "$work/wayland"
fi

summary
