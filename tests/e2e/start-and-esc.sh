#!/usr/bin/env bash
# The shortest real run: the viewer starts, shows its window with the OpenGL
# caption and a drawn figure, and Esc ends it with status 0. Every step waits
# for its condition, so that it holds on a slow (emulated) processor too.
# Usage: start-and-esc.sh GLVIEWER   (DISPLAY must name the server)
set -u
viewer=$(realpath "$1")
source "$(dirname "$0")/../support/checks.sh"
make_work
cd "$work" || exit 2

"$viewer" >"$work/out" 2>"$work/err" &
pid=$!
win=$(wait_window '^OpenGL ')
check "the window appears with its caption" test -n "$win"
[ -n "$win" ] || { cat "$work/err" >&2; summary; exit 1; }
check "the caption is 'OpenGL ' and the version" \
  grep -qE '^OpenGL [0-9]+\.[0-9]+' <<<"$(xdotool getwindowname "$win")"

# The right slanted face is blue once the first frame is on screen.
blue_face() {
  import -window "$win" "$work/shot.png" &&
    [ "$(convert "$work/shot.png" -format '%[fx:p{440,300}.b > 0.6 && p{440,300}.r == 0 && p{440,300}.g == 0]' info:)" = 1 ]
}
check "the figure is drawn" within 10 blue_face

# The viewer put the pointer on its client area, so the key goes to it.
xdotool key Escape
wait_exit "$pid" 10
check "Esc ends the process with status 0" exited_with 0

summary
