#!/usr/bin/env bash
# What start-up makes, counted from outside, and how it ends without a display.
# Usage: startup.sh GLVIEWER CREATION-COUNT-LIBRARY   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
viewer=$(realpath "$1")
counter=$(realpath "$2")
make_work
cd "$work" || exit 2

# ---- One rendering context and one window of the client's size ----
env CREATION_COUNT_FILE="$work/made" "$(preload "$counter")" "$viewer" 2>"$work/err" &
pid=$!
win=$(wait_window '^OpenGL ')
check "the window appears" test -n "$win"
xdotool key Escape
wait_exit "$pid" 10
check "Esc ends the run with status 0" exited_with 0
check "start-up makes one OpenGL context" equals "$(grep -c '^context' "$work/made")" 1
check "start-up makes one window of the client's size" equals "$(grep -c '^window 775x507$' "$work/made")" 1

# ---- No display named at all ----
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout "$(scaled 20)" "$viewer" >"$work/out" 2>"$work/err"
status=$?
check "without DISPLAY the exit status is not 0" bash -c "[ $status -ne 0 ] && [ $status -ne 124 ] && [ $status -lt 128 ]"
check "without DISPLAY stderr holds one line" equals "$(wc -l <"$work/err")" 1
check "the line names the cause" grep -q 'DISPLAY is not set' "$work/err"

# A display named on the command line is no missing DISPLAY.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout "$(scaled 20)" "$viewer" -display :987 >"$work/out" 2>"$work/err"
check "with an unreachable -display stderr holds one line" equals "$(wc -l <"$work/err")" 1
check "and the line names that display" \
  grep -qF 'glviewer: cannot open a window: no display could be reached (no X server answers at :987)' "$work/err"

summary
